// The logic core: handler lists, entity tokens, value words, conditions, actions and the deferred queue.
#include "NLogicCore.h"

#include <cmath>

#include "NAllegianceComponent.h"
#include "NCollectComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionInterfaceController.h"
#include "NCollisionSpace.h"
#include "NDataComponent.h"
#include "NDefFileNode.h"
#include "NDefinedComponent.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NLogger.h"
#include "NNestingGuard.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"

namespace {

// How far the two traces look ahead.
constexpr float kWallReach = 256.0f;
constexpr float kAwarenessReach = 128.0f;

// Asked in the order of registration until one claims the sentence, so an earlier handler hides a
// later one for the names both know.
NUtilVector<NLogicCore::ActionHandler> gActionHandlers;
NUtilVector<NLogicCore::ConditionHandler> gConditionHandlers;
// Members stay null until a game installs them; each use tests its hook first and treats a missing
// one as no entity.
NLogicCore::GameHooks gGameHooks = {};

// Allocated once and kept to the end of the run: sentences are parsed again on every evaluation, so the
// scratch storage is never given back between them.
struct Scratch {
    // Conditions and actions have a vector each, so a condition tested while an action runs can
    // still use the shared storage.
    NUtilVector<NString> conditionWords;
    NUtilVector<NString> actionWords;
    bool conditionWordsInUse = false;
    bool actionWordsInUse = false;
    NUtilVector<LogicCoreAction> deferred;
    Scratch() {
        conditionWords.locked = true;
        actionWords.locked = true;
        deferred.locked = true;
    }
};

Scratch& Shared() {
    static Scratch* scratch = new Scratch();  // kept for the run: handlers may run during static destruction
    return *scratch;
}

NLogicCore::TokenResolvers& Resolvers() {
    static NLogicCore::TokenResolvers* resolvers = new NLogicCore::TokenResolvers();
    return *resolvers;
}

// The fixed words, hashed once (names without case).
struct Names {
    NHashedString self{"Self"}, context{"Context"}, other{"Other"}, player{"Player"}, world{"World"};
    NHashedString enemy{"Enemy"}, friendName{"Friend"}, friendly{"Friendly"};
    NHashedString text{"Text"}, condition{"Condition"}, expression{"Expression"}, combination{"Combination"}, logic{"Logic"};
    NHashedString trueWord{"True"}, falseWord{"False"};
    NHashedString playerxprox{"playerxprox"}, playeryprox{"playeryprox"}, playerxdiff{"playerxdiff"}, playerydiff{"playerydiff"};
    NHashedString disttowall{"disttowall"}, playeraware{"playeraware"}, footspeed{"footspeed"}, facingx{"facingx"}, facingy{"facingy"};
    NHashedString eq{"eq"}, ne{"ne"}, lt{"lt"}, le{"le"}, gt{"gt"}, ge{"ge"};
    NHashedString onCollected{"OnCollected"};
};

Names const& N() {
    static Names const* names = new Names();
    return *names;
}

// The entity a handle names: an entity, a component's owner, or the entity owning a collision shape.
NEntity* CoreEntityOf(NHandle handle) {
    NRTTIBase* object = handle.GetObject();
    if (object == nullptr) return nullptr;
    if (NEntity* const entity = CastRelated<NEntity>(object)) return entity;
    // A collision shape is neither an entity nor a component, so its entity is reached through the
    // owner its controller names; a shape without a controller belongs to nobody.
    if (NCollisionInterface* const shape = Cast<NCollisionInterface>(object)) {
        NCollisionInterfaceController* const controller = shape->GetController();
        return controller != nullptr ? CastRelated<NEntity>(controller->GetCollisionOwner()) : nullptr;
    }
    return nullptr;
}

// Stricter than CoreEntityOf: the datum must hold a handle whose object is itself an entity. A
// handle to a component, or to something already gone, gives null and lets the caller look
// further.
NEntity* LiveEntityOfDatum(GenericData const& datum) {
    if (datum.GetType() != GenericData::TYPE_HANDLE) return nullptr;
    return Cast<NEntity>(datum.GetHandle().GetObject());
}

NDataComponent* DataOf(NEntity* entity) { return entity != nullptr ? entity->GetComponent<NDataComponent>() : nullptr; }

// A datum of that name on the entity, copied into out; false when there is none.
bool ReadDatum(NEntity* entity, NHashedString name, GenericData& out) {
    NDataComponent* const data = DataOf(entity);
    return data != nullptr && data->GetDatum(name, out);
}

// Passes a null entity through as a null component, so callers can chain it onto a look-up that
// may fail and test once.
template <class T>
T* ComponentOf(NEntity* entity) {
    return entity != nullptr ? entity->GetComponent<T>() : nullptr;
}

// "disttowall" and "playeraware": a sweep of self's trace primitive along its facing.
bool Trace(bool awareness, NHandle self, NHandle other, GenericData& value) {
    NEntity* const entity = CoreEntityOf(self);
    // Tested before anything is resolved, since the code below uses all three components without
    // asking again. Each false return leaves value as it came.
    if (ComponentOf<NSpatialComponent>(entity) == nullptr || ComponentOf<NFacingComponent>(entity) == nullptr ||
        ComponentOf<NCollisionComponent>(entity) == nullptr) {
        return false;
    }
    GenericData primitiveName;
    // Read like any word of a sentence, so a datum of that name on self, other or the player can
    // pick the shape. It is not one of the built-in words, so this call cannot come back into
    // Trace.
    NLogicCore::ResolveValue(self, other, NString("TracePrimitive"), primitiveName);
    NCollisionComponent* const collision = ComponentOf<NCollisionComponent>(entity);
    NHashedString name;
    if (primitiveName.type == GenericData::TYPE_STRING) name = primitiveName.GetString().ToHashedString(false);
    else if (primitiveName.type == GenericData::TYPE_HASHEDSTRING) name = primitiveName.GetHashedString();
    else name = collision->GetPrimaryName();
    NCollisionInterface* const primitive = collision->GetPrimitive(name);
    if (primitive == nullptr) return false;
    // Straight ahead along the facing: how far to a wall (blocking shapes of filter bit 2), or whether
    // the first thing met (filter bits 2 and 0x100) is the player.
    float const reach = awareness ? kAwarenessReach : kWallReach;
    NVec2 const direction = ComponentOf<NFacingComponent>(entity)->GetFacingDirection();
    NVec3 const from = ComponentOf<NSpatialComponent>(entity)->Game_Curr.Position;
    NVec3 const to = from + NVec3(direction.x, direction.y, 0.0f) * reach;
    uint64_t const flags = awareness ? NCollisionSpace::kFlagStopAtContacts : NCollisionSpace::kFlagBlockingOnly;
    uint64_t const mask = awareness ? 0x102u : 0x2u;
    // Kept between calls to reuse its storage, and emptied first because results[0] below must
    // belong to this sweep.
    static NUtilVector<NCollisionResult> results;
    results.setSize(0);
    bool const clear = NCollisionSpace::GetInstance()->Sweep(results, primitive, from, to, &flags, &mask);
    if (!awareness) {
        // The fraction is the part of the way covered: 0.25 gives 64. A clear sweep gives the full
        // 256, so that value stands for no wall within reach.
        value = GenericData(clear ? kWallReach : results[0].fraction * kWallReach);
        return true;
    }
    bool seen = false;
    if (!clear) {
        // Looks at the first result alone, so something standing between self and the player hides
        // the player. The shape's owner is a component, and its entity is what gets compared.
        NCollisionInterface* const met = Cast<NCollisionInterface>(results[0].other.GetObject());
        NCollisionInterfaceController* const controller = met != nullptr ? met->GetController() : nullptr;
        NComponent* const owner = controller != nullptr ? Cast<NComponent>(controller->GetCollisionOwner()) : nullptr;
        NEntity* const player = NLogicCore::GetPlayer(false);
        seen = owner != nullptr && player != nullptr && owner->owner == player;
    }
    value = GenericData(seen);
    return true;
}

// Differences are self minus player: with self at x 10 and the player at x 30, playerxdiff is -20
// and playerxprox 20. Only the real player counts here, not the fallback entity; without one, or
// without a position on either side, value stays untouched.
bool PlayerProximity(NHashedString word, NHandle self, GenericData& value) {
    NSpatialComponent* const mine = ComponentOf<NSpatialComponent>(CoreEntityOf(self));
    NSpatialComponent* const theirs = ComponentOf<NSpatialComponent>(NLogicCore::GetPlayer(false));
    if (mine == nullptr || theirs == nullptr) return false;
    Names const& n = N();
    float const dx = mine->Game_Curr.Position.x - theirs->Game_Curr.Position.x;
    float const dy = mine->Game_Curr.Position.y - theirs->Game_Curr.Position.y;
    if (word == n.playerxprox) value = GenericData(std::fabs(dx));
    else if (word == n.playeryprox) value = GenericData(std::fabs(dy));
    else if (word == n.playerxdiff) value = GenericData(dx);
    else value = GenericData(dy);
    return true;
}

// The built-in value words; true when the word is one of them (whether or not it could fill the value).
bool ResolveBuiltInWord(NHashedString word, NHandle self, NHandle other, GenericData& value) {
    Names const& n = N();
    if (word == n.trueWord) {
        value = GenericData(true);
        return true;
    }
    if (word == n.falseWord) {
        value = GenericData(false);
        return true;
    }
    if (word == n.playerxprox || word == n.playeryprox || word == n.playerxdiff || word == n.playerydiff) {
        // The helper's answer is dropped because the word is taken either way: returning false
        // here would send ResolveValue on to read it as a tag or plain text. Value then stays
        // unset, and a comparison with an unset left side is false.
        PlayerProximity(word, self, value);
        return true;
    }
    if (word == n.disttowall || word == n.playeraware) {
        Trace(word == n.playeraware, self, other, value);
        return true;
    }
    if (word == n.footspeed) {
        // Without physics the word is still claimed and value keeps what it held.
        if (NPhysicsComponent* const physics = ComponentOf<NPhysicsComponent>(CoreEntityOf(self))) value = GenericData(physics->MOVEMENT_SPEED);
        return true;
    }
    if (word == n.facingx || word == n.facingy) {
        NFacingComponent* const facing = ComponentOf<NFacingComponent>(CoreEntityOf(self));
        if (facing != nullptr) {
            NVec2 const direction = facing->GetFacingDirection();
            value = GenericData(word == n.facingx ? direction.x : direction.y);
        }
        return true;
    }
    return false;
}

// Sentences running inside one another: one nested deeper than any script means to (a function that runs
// itself, two that run each other) is refused, which would otherwise exhaust the stack.
NNestingDepth gSentences{NLogicCore::kMaxNesting, "Logic sentences nested more than %d deep (a script that runs itself?); the deeper ones do nothing"};

// A sentence's words go into the shared vector unless an outer evaluation still holds it.
class Words {
public:
    // Members are set up in the order of their declaration: inUseFlag, local, then words, which is
    // bound by testing inUseFlag. Declaring words earlier would make it read a flag not yet set.
    // When an action's handler executes another action, the outer one is still reading the shared
    // words, so the inner one finds the flag raised and parses into local.
    Words(NString const& text, NUtilVector<NString>& shared, bool& inUse) : inUseFlag(inUse ? nullptr : &inUse), words(inUseFlag != nullptr ? shared : local) {
        if (inUseFlag != nullptr) *inUseFlag = true;
        words.setSize(0);
        text.Tokenize(words);
    }
    ~Words() {
        words.setSize(0);
        // Only the holder of the shared vector lowers the flag; a nested user has a null inUseFlag
        // and must leave the outer one's claim standing.
        if (inUseFlag != nullptr) *inUseFlag = false;
    }
    NUtilVector<NString> const& Get() const { return words; }

private:
    bool* inUseFlag;
    NUtilVector<NString> local;
    NUtilVector<NString>& words;
};

// The first child of that name, or null (the node's own look-up answers a shared dummy node instead).
NDefFileNode const* Child(NDefFileNode const& node, NHashedString name) {
    NDefFileNode const* const child = node.GetChildByName(name);
    return child != nullptr && child->dummy == 0 ? child : nullptr;
}

// Stops at the first child that settles the answer: AND at the first false one, OR at the first
// true one. Children other than "Expression" are skipped, so a combination without expressions is
// true for AND and false for OR. A missing or unknown logic word gives false.
bool EvaluateCombination(NDefFileNode const& combination, NHandle self, NHandle other) {
    Names const& n = N();
    if (!combination.keys.contains(n.logic)) return false;
    NString const& logic = combination.GetKeyValue(n.logic);
    bool const isAnd = logic.EqualsNoCase("AND");
    bool const isOr = logic.EqualsNoCase("OR");
    if (!isAnd && !isOr) return false;
    for (uint32_t i = 0; i < combination.children.count; ++i) {
        NDefFileNode const& child = combination.children[i];
        if (child.name != n.expression) continue;
        // Goes through EvaluateCondition, so an expression may hold a text or a whole condition
        // with a combination of its own.
        bool const value = NLogicCore::EvaluateCondition(child, self, other);
        if (isAnd && !value) return false;
        if (isOr && value) return true;
    }
    return isAnd;
}

// Entity-layer hooks: the component layer sits below the core and reaches it through these.
void HookExecute(NString const& text, NHandle self, NHandle other) { NLogicCore::ExecuteAction(text, self, other); }
void HookQueue(NString const& text, NHandle self, NHandle other) { NLogicCore::QueueAction(text, self, other); }
bool HookCondition(NDefFileNode const& node, NHandle self, NHandle other) { return NLogicCore::EvaluateCondition(node, self, other); }
NEntity* HookResolve(NHashedString token, NHandle self, NHandle other) { return NLogicCore::ResolveEntityToken(token, self, other); }
bool HookCompare(NUtilVector<NString> const& words, NHandle self, NHandle other) { return NLogicCore::EvaluateComparison(words, self, other); }
void HookValue(NHandle self, NHandle other, NString const& text, GenericData& value) { NLogicCore::ResolveValue(self, other, text, value); }

}  // namespace

// ---- Handler lists ----------------------------------------------------------------------------------

void NLogicCore::RegisterActionHandler(ActionHandler handler) { gActionHandlers.push(handler); }

void NLogicCore::RegisterConditionHandler(ConditionHandler handler) { gConditionHandlers.push(handler); }

// Empties the two handler lists only; token resolvers, game hooks and queued actions stay.
void NLogicCore::ClearHandlers() {
    gActionHandlers.setSize(0);
    gConditionHandlers.setSize(0);
}

uint32_t NLogicCore::GetActionHandlerCount() { return gActionHandlers.count; }

uint32_t NLogicCore::GetConditionHandlerCount() { return gConditionHandlers.count; }

NLogicCore::TokenResolvers& NLogicCore::GetTokenResolvers() { return Resolvers(); }

// Replaces the whole set: a member left null in the new one switches off a hook installed before.
void NLogicCore::SetGameHooks(GameHooks const& hooks) { gGameHooks = hooks; }

NLogicCore::GameHooks const& NLogicCore::GetGameHooks() { return gGameHooks; }

void NLogicCore::InstallEntityHooks() {
    NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&HookExecute, &HookQueue, &HookCondition, &HookResolve, &HookCompare, &HookValue});
}

// Handlers receive the complete sentence, so words[0] is the command name again and the operands
// begin at words[1].
bool NLogicCore::DispatchAction(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    // The count is read again after each call: a handler registered meanwhile is offered the sentence too.
    for (uint32_t i = 0; i < gActionHandlers.count; ++i) {
        // Copied out before the call, as a handler that registers another may move the list's
        // storage while it runs.
        ActionHandler const handler = gActionHandlers[i];
        if (handler != nullptr && handler(name, words, self, other)) return true;
    }
    return false;
}

// The return value says whether a handler knew the name, result what it answered. A known
// condition that is false returns true with result false; with an unknown name result is not
// written.
bool NLogicCore::DispatchCondition(bool& result, NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    for (uint32_t i = 0; i < gConditionHandlers.count; ++i) {
        ConditionHandler const handler = gConditionHandlers[i];
        // Fresh for each handler, so one that writes an answer and then declines leaves no trace
        // in result.
        bool answer = false;
        if (handler != nullptr && handler(answer, name, words, self, other)) {
            result = answer;
            return true;
        }
    }
    return false;
}

// ---- Tokens and values --------------------------------------------------------------------------------

NEntity* NLogicCore::GetPlayer(bool withFallback) {
    // The hook's handle may name the entity, one of its components or its collision shape. The
    // fallback is asked only when this yields nothing and the caller allows it.
    NEntity* player = gGameHooks.getPlayerEntity != nullptr ? CoreEntityOf(gGameHooks.getPlayerEntity()) : nullptr;
    if (player == nullptr && withFallback && gGameHooks.getFallbackPlayerEntity != nullptr) player = CoreEntityOf(gGameHooks.getFallbackPlayerEntity());
    return player;
}

// Looks in turn at the fixed words, a datum on self or other, and the entity tags. A fixed word
// ends the search even when it names nobody, so a datum or tag called "Player" is never reached
// through here.
NEntity* NLogicCore::ResolveEntityToken(NHashedString token, NHandle self, NHandle other) {
    Names const& n = N();
    if (token == n.self || token == n.context) return CoreEntityOf(self);
    if (token == n.other) return CoreEntityOf(other);
    if (token == n.player) return GetPlayer(true);
    if (token == n.world) return gGameHooks.getWorldEntity != nullptr ? CoreEntityOf(gGameHooks.getWorldEntity()) : nullptr;
    bool const enemy = token == n.enemy;
    if (enemy || token == n.friendName || token == n.friendly) {
        NEntity* const otherEntity = CoreEntityOf(other);
        NAllegianceComponent* const mine = ResolveComponent<NAllegianceComponent>(self.GetObject());
        NAllegianceComponent* const theirs = ResolveComponent<NAllegianceComponent>(other.GetObject());
        // Without allegiance on both sides there is nothing to judge by, so "Enemy" and "Friend"
        // both name the other entity.
        if (mine == nullptr || theirs == nullptr) return otherEntity;
        // The word acts as a filter on other: "Enemy" with a friendly other gives null, and so
        // does "Friend" with an enemy.
        return mine->IsEnemyOf(theirs) == enemy ? otherEntity : nullptr;
    }
    GenericData datum;
    NDataComponent* const selfData = DataOf(CoreEntityOf(self));
    if (selfData != nullptr && selfData->GetDatum(token, datum)) {
        // Self's datum of that name decides alone: a live entity, or straight on to the tags.
        if (NEntity* const named = LiveEntityOfDatum(datum)) return named;
    } else if (ReadDatum(CoreEntityOf(other), token, datum)) {
        if (NEntity* const named = LiveEntityOfDatum(datum)) return named;
    }
    NUtilVector<NHandle> tagged;
    NEntityFactory::FindEntitiesByTag(token, tagged);
    // Takes the first tagged handle that still leads to an entity, passing over those that do not.
    for (uint32_t i = 0; i < tagged.count; ++i) {
        if (NEntity* const entity = Cast<NEntity>(tagged[i].GetObject())) return entity;
    }
    return nullptr;
}

// Tries quoted text, number, built-in word, the game's resolvers, entity, datum, and last the word
// itself; the first that fits decides. An empty word leaves value as it came.
void NLogicCore::ResolveValue(NHandle self, NHandle other, NString const& word, GenericData& value) {
    if (word.length == 0 || word.text == nullptr) return;
    char const first = word.text[0];
    // Quotes keep a word from being looked up: 'Self' with its quotes has length 6, and Mid(1, 4)
    // gives the text Self and not the entity.
    if (first == '"' || first == '\'') {
        // A lone quote has no inside: the empty string.
        value = GenericData(word.length >= 2 ? word.Mid(1, word.length - 2) : NString(""));
        return;
    }
    // The first character alone makes a number, so a name starting with a digit is never looked
    // up. "-5" becomes an integer and "0.5" a float, while ".5" is not taken as a number.
    if (first == '-' || (first >= '0' && first <= '9')) {
        if (word.Find(".") >= 0) value = GenericData(word.ToFloat());
        else value = GenericData(static_cast<int32_t>(word.ToInt()));
        return;
    }
    NHashedString const name = word.ToHashedString(false);
    // Comes before the resolvers and the data, so neither a game nor a datum can give these words
    // another meaning.
    if (ResolveBuiltInWord(name, self, other, value)) return;
    TokenResolvers const& resolvers = Resolvers();
    if (resolvers.functions.count > 0) {
        // Resolvers write into a copy, so one that changes it and then declines does not alter
        // value. They come before the entity words and may therefore answer even "Player", though
        // only for values: ResolveEntityToken does not ask them.
        GenericData resolved = value;
        if (resolvers(self, other, word, resolved)) {
            value = resolved;
            return;
        }
    }
    // Entities come before data: when self has a number under the name "door" and a live entity
    // carries the tag "door", the value is the entity's handle.
    if (NEntity* const entity = ResolveEntityToken(name, self, other)) {
        value = GenericData(entity->GetHandle());
        return;
    }
    GenericData datum;
    // The first of self, other and the player to have the datum wins, and the rest are not read.
    if (ReadDatum(CoreEntityOf(self), name, datum) || ReadDatum(CoreEntityOf(other), name, datum) || ReadDatum(GetPlayer(true), name, datum)) {
        value = datum;
        return;
    }
    // Nothing knows the word, so it stands for itself: in "state eq idle" the last word needs no
    // quotes as long as no entity or datum is called idle.
    value = GenericData(word);
}

// Comes back unset for an empty word, or for a built-in word whose entity lacks what it needs,
// such as footspeed without physics.
GenericData NLogicCore::GetValue(NHandle self, NHandle other, NString const& word) {
    GenericData value;
    ResolveValue(self, other, word, value);
    return value;
}

// ---- Conditions ----------------------------------------------------------------------------------------

bool NLogicCore::EvaluateCondition(NDefFileNode const& node, NHandle self, NHandle other) {
    Names const& n = N();
    // A text on the node itself wins over a "Condition" child, which is then not looked at. A node
    // with neither is false.
    if (node.keys.contains(n.text)) return EvaluateConditionText(node.GetKeyValue(n.text), self, other);
    NDefFileNode const* const condition = Child(node, n.condition);
    return condition != nullptr && EvaluateConditionNode(*condition, self, other);
}

// An "Expression" child is taken before a "Combination", and decides even when it has no text: the
// result is then false without a look at the combination.
bool NLogicCore::EvaluateConditionNode(NDefFileNode const& node, NHandle self, NHandle other) {
    Names const& n = N();
    if (NDefFileNode const* const expression = Child(node, n.expression)) {
        if (!expression->keys.contains(n.text)) return false;
        return EvaluateConditionText(expression->GetKeyValue(n.text), self, other);
    }
    NDefFileNode const* const combination = Child(node, n.combination);
    return combination != nullptr && EvaluateCombination(*combination, self, other);
}

bool NLogicCore::EvaluateConditionText(NString const& text, NHandle self, NHandle other) {
    // Must live to the end of the function, as the level counts for as long as the object exists.
    // Actions use the same counter, so an action that tests a condition that runs an action makes
    // three levels.
    NNestingGuard const nesting(gSentences);
    if (!nesting.allowed) return false;
    Scratch& scratch = Shared();
    Words const words(text, scratch.conditionWords, scratch.conditionWordsInUse);
    NUtilVector<NString> const& list = words.Get();
    if (list.count == 0) return false;
    bool result = false;
    // Condition handlers see the first word before it is read as a comparison, so a left operand
    // with the name of a registered condition goes to that handler. A sentence nobody claims must
    // have the form "left operator right".
    if (DispatchCondition(result, list[0].ToHashedString(false), list, self, other)) return result;
    return EvaluateComparison(list, self, other);
}

bool NLogicCore::EvaluateComparison(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    // A comparison is exactly "left operator right"; shorter sentences compare nothing.
    if (words.count < 3) return false;
    Names const& n = N();
    NHashedString const op = words[1].ToHashedString(false);
    // Checked before the operands are resolved, so a sentence that is no comparison causes no
    // look-ups or collision sweeps.
    if (op != n.eq && op != n.ne && op != n.lt && op != n.le && op != n.gt && op != n.ge) return false;
    GenericData left;
    GenericData right;
    ResolveValue(self, other, words[0], left);
    ResolveValue(self, other, words[2], right);
    // An unset left side makes each operator false, "ne" included, so "ne" is not always the
    // opposite of "eq".
    if (left.GetType() == GenericData::TYPE_NONE) return false;
    // The left word sets the type for both: with a float on the left, an integer 3 on the right is
    // compared as a float. Swapping the operands can therefore change the outcome.
    if (right.GetType() != left.GetType()) right = right.ConvertTo(left.GetType());
    if (op == n.eq) return left == right;
    if (op == n.ne) return left != right;
    if (op == n.lt) return left < right;
    if (op == n.le) return left <= right;
    if (op == n.gt) return left > right;
    // Only "ge" is left, as other operators were turned away above.
    return left >= right;
}

// ---- Actions -------------------------------------------------------------------------------------------

void NLogicCore::ExecuteAction(NString const& text, NHandle self, NHandle other) {
    // An empty text returns before the nesting guard and takes up no level.
    if (text.length == 0) return;
    NNestingGuard const nesting(gSentences);
    if (!nesting.allowed) return;
    Scratch& scratch = Shared();
    Words const words(text, scratch.actionWords, scratch.actionWordsInUse);
    NUtilVector<NString> const& list = words.Get();
    if (list.count == 0) return;
    // The answer is dropped: a sentence no handler claims does nothing and reports nothing.
    DispatchAction(list[0].ToHashedString(false), list, self, other);
}

// Stores the sentence as text, so its words are resolved when the queue is drained: a datum
// changed in between is read with its new value.
void NLogicCore::QueueAction(NString const& text, NHandle self, NHandle other) { Shared().deferred.push(LogicCoreAction{text, self, other}); }

void NLogicCore::ExecuteDeferredActions() {
    NUtilVector<LogicCoreAction>& queue = Shared().deferred;
    // The length is read again before each entry: actions queued by the ones run join this drain. Each
    // entry is copied out first, since a push may move the queue's storage under a running action.
    for (uint32_t i = 0; i < queue.count; ++i) {
        // With A and B queued, and A queueing C, the loop runs A, B and C in that order before the
        // list is emptied.
        LogicCoreAction const action = queue[i];
        ExecuteAction(action.text, action.self, action.other);
    }
    queue.setSize(0);
}

// During a drain the entries already run are counted too, since the list is emptied only at the
// end.
uint32_t NLogicCore::GetDeferredActionCount() { return Shared().deferred.count; }

// Called by an action in a drain, it also drops the entries waiting behind that action, as the
// loop reads the count again.
void NLogicCore::DiscardDeferredActions() { Shared().deferred.setSize(0); }

void NLogicCore::OnContact(NEntity* first, NEntity* second) {
    if (first == nullptr || second == nullptr) return;
    // Handles are taken before the first Collect, which may destroy either entity. Both are looked
    // up again through them, and the second direction runs only when both are still there.
    NHandle const a = first->GetHandle();
    NHandle const b = second->GetHandle();
    NCollectComponent::Collect(first, second);
    // The first may be gone by now only if collecting destroyed it at once, which marking never does.
    NEntity* const secondAgain = Cast<NEntity>(b.GetObject());
    NEntity* const firstAgain = Cast<NEntity>(a.GetObject());
    if (firstAgain != nullptr && secondAgain != nullptr) NCollectComponent::Collect(secondAgain, firstAgain);
}
