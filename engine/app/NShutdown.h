#pragma once
// The shutdown object. The application's shutdown stage constructs it last thing and deletes it at
// once: its constructor destroys every engine singleton in one fixed order and then stops SDL. The
// order matters: the save-data store and the definition trees go before the handle table, the renderer
// before the texture and shader managers, the hashed-name table after everything that hashes names at
// destruction, and the logger, configuration store and thread registry last.

class NShutdown {
public:
    // One row of the destruction order: the singleton's name and the function that destroys it.
    struct Step {
        char const* name;
        void (*destroy)();
    };

    static NShutdown* GetInstance();  // created on first use (which runs the shutdown); the caller deletes it
    ~NShutdown();                     // forgets the instance

    static Step const kSteps[];       // the destruction order
    static int const kStepCount;

    // Test seam: told the name of every row as the constructor reaches it (null: no observer).
    static void (*stepObserver)(char const* name);

    static void DestroySingletons();  // every row in order, without stopping SDL

private:
    NShutdown();
    NShutdown(NShutdown const&) = delete;
    NShutdown& operator=(NShutdown const&) = delete;

    static NShutdown* instance;
};
