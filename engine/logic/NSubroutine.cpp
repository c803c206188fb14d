/*
 * Supplies do-nothing defaults for sequences, so a subclass overrides just the hooks it needs.
 */
#include "NSubroutine.h"

NSubroutine::NSubroutine()
    : finished(false), blocksGameInput(false), skippableAfter(-1.0f), groupMask(kGroupFixedStep), confirmTime(-1.0f), promptTimer(-1.0f), name(),
      priority(-1), promptControl(), promptText() {}

NSubroutine::~NSubroutine() = default;

void NSubroutine::Init() {}

void NSubroutine::Deinit(bool) {}

// The manager ignores this result; a sequence ends itself by setting finished.
bool NSubroutine::Update(float, float) { return true; }

float NSubroutine::GetElapsedTime() { return 0.0f; }

bool NSubroutine::NeedsRecord() { return true; }
