#pragma once
// The interpreter of the small scripting language of definition files. A sentence is one line split into
// words by NString::Tokenize; word 0 names the command or condition. The core knows no command of its
// own: it offers each sentence to ordered lists of handlers (the engine's first, then the game's) and,
// for conditions no handler takes, compares two resolved values. It resolves entity tokens ("Self",
// "Player", a datum, a tag...) and value words, and keeps the queue of deferred actions drained once per
// fixed step. Everything is static and main-thread only; handlers may call back into the core.
//
// Words are read only while the sentence has them: a sentence shorter than what it names does nothing
// (actions) or is false (conditions), never reading past its last word.

#include "GenericData.h"
#include "NDelegate.h"
#include "NEntity.h"
#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"
#include "ResolveComponent.h"

class NDefFileNode;

// An action waiting for the end of the next fixed step: its own copy of the text and the two parties.
struct LogicCoreAction {
    NString text;
    NHandle self;
    NHandle other;
};

class NLogicCore {
public:
    // Sentences may run sentences (a "run" of a script function, a condition inside an action) this deep;
    // a deeper one does nothing (actions) or is false (conditions), with one log line for the run.
    static constexpr int kMaxNesting = 64;

    // True when the handler recognised the name and ran the sentence.
    typedef bool (*ActionHandler)(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other);
    // True when the handler recognised the name; only then is result meaningful.
    typedef bool (*ConditionHandler)(bool& result, NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other);
    // Value words of the game (self, other, word, value out); true when the listener wrote the value.
    typedef NDelegate<bool, NHandle, NHandle, NString const&, GenericData&, VOID_TYPE> TokenResolvers;

    // What the core asks of the application above it; installed at start-up. Null members answer the
    // null handle or do nothing.
    struct GameHooks {
        NHandle (*getPlayerEntity)();
        NHandle (*getFallbackPlayerEntity)();
        NHandle (*getWorldEntity)();
        void (*checkAchievement)(NHashedString name);
        void (*unlockAchievement)(NHashedString name);
        void (*playDialogAudio)(int cue);
    };

    static void RegisterActionHandler(ActionHandler handler);        // appended; tried after those before it
    static void RegisterConditionHandler(ConditionHandler handler);  // appended likewise
    static void ClearHandlers();  // both lists emptied (start-up, before the engine registers its own; tests)
    static uint32_t GetActionHandlerCount();
    static uint32_t GetConditionHandlerCount();
    static TokenResolvers& GetTokenResolvers();  // emptied and given the application's forwarder at start-up

    static void SetGameHooks(GameHooks const& hooks);
    static GameHooks const& GetGameHooks();
    // Makes the component layer run its events' "Action" and "Query" nodes through this core.
    static void InstallEntityHooks();

    static bool DispatchAction(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other);
    static bool DispatchCondition(bool& result, NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other);

    static NEntity* ResolveEntityToken(NHashedString token, NHandle self, NHandle other);  // null when it names nothing
    template <class T>
    static T* ResolveFromToken(NString const& token, NHandle self, NHandle other) {
        NEntity* const entity = ResolveEntityToken(token.ToHashedString(false), self, other);
        return entity != nullptr ? ResolveComponent<T>(entity) : nullptr;
    }
    // Fills value from the word; leaves it as it was when a built-in word lacks what it needs.
    static void ResolveValue(NHandle self, NHandle other, NString const& word, GenericData& value);
    static GenericData GetValue(NHandle self, NHandle other, NString const& word);  // None when untouched

    static bool EvaluateCondition(NDefFileNode const& node, NHandle self, NHandle other);      // "Text", else "Condition"
    static bool EvaluateConditionNode(NDefFileNode const& node, NHandle self, NHandle other);  // a "Condition" node
    static bool EvaluateConditionText(NString const& text, NHandle self, NHandle other);
    static bool EvaluateComparison(NUtilVector<NString> const& words, NHandle self, NHandle other);  // "a op b"

    static void ExecuteAction(NString const& text, NHandle self, NHandle other);
    static void QueueAction(NString const& text, NHandle self, NHandle other);
    static void ExecuteDeferredActions();  // also those queued while it runs
    static uint32_t GetDeferredActionCount();
    static void DiscardDeferredActions();  // exit and tests: the queue emptied without running it

    // The collect rule for a pair of touching entities, in both orders (the spatial component's contact
    // hook calls it once it reports contacts).
    static void OnContact(NEntity* first, NEntity* second);

    static NEntity* GetPlayer(bool withFallback);  // the game's player entity, or null
};
