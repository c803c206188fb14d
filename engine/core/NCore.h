#pragma once
// The root of the application object. Its virtual queries tell the engine the folder names, the
// publisher, whether text is UTF-8 and whether logging is on; the application class derives from it
// and overrides several. A program without an application class (a command-line tool) gets a plain
// NCore from GetInstance and with it the answers below.

class NCore {
public:
    NCore() {}
    virtual ~NCore();

    virtual char const* GetConfigFolderName() const;        // "Config/"
    virtual char const* GetLocalizationFolderName() const;  // "Localization/"
    virtual char const* GetLogsFolderName() const;          // "Logs/"
    virtual char const* GetLocalAppDataPathName() const;    // the product folder under the publisher folder
    virtual char const* GetPublisherName() const;           // the publisher folder
    virtual char const* GetGamesFolderName() const;         // "My Games"
    virtual bool IsUTF8() const;                            // text is decoded as UTF-8 (true)
    virtual bool IsCommandLineTool() const;                 // true for a program without an application class
    virtual void DebuggerHook();                            // a call point for debugging; does nothing here
    virtual bool DoLogging() const;                         // false: a plain core does not log
    virtual void SetDoLogging(bool enable);                 // ignored by a plain core
    virtual void OnQuit();                                  // nothing here

    // The application instance; when none is set, null once quitting has begun, else a new plain NCore stored as the instance.
    static NCore* GetInstance();
    static NCore* PeekInstance();           // the stored instance or null; never creates
    static void SetInstance(NCore* core);   // the application stores itself here, and null when it is deleted; not owned
    static bool IsQuitting();               // the process-wide quit flag
    static void SetQuitting(bool quitting); // cleared by the application's constructor, set when it exits
};

// The core library's build banner, listed with the other libraries' banners at start-up.
char const* GetUtilLibConfig();
