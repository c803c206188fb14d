#pragma once
// A yes/no question (optionally with Cancel, meaning neither) that calls back the menu that asked. The
// caller sets the message, the callbacks and the context (itself) before opening it. A callback runs while
// the question is still on top: the close it asked for is carried out after its fade-out, and whatever the
// callback asks of the manager queues behind that close.

#include "NGameMenu.h"

class NMenuLabel;

class NDefaultConfirmationMenu : public NGameMenu {
public:
    typedef void (*Callback)(void* context);
    enum { kYes = 0, kNo = 1, kCancel = 2 };
    static constexpr float kMessageScale = 0.75f;  // the question's text scale, whatever its length

    Callback yesCallback;
    Callback noCallback;
    NMenuLabel* message;   // owned through the widget list
    void* context;         // not owned
    bool withCancel;       // the third answer is offered

    explicit NDefaultConfirmationMenu(bool withCancelFlag);

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void SetMessage(NString const& text);  // the panel is rebuilt around the new text

private:
    void Answer(Callback callback);  // closes the question, then calls back when both are set
};
