#include "NSubroutine.h"

NSubroutine::NSubroutine() : name(), priority(0), groupMask(1), finished(false), blocksInput(false) {}

NSubroutine::~NSubroutine() = default;

void NSubroutine::Init() {}

void NSubroutine::Update(float, float) {}

void NSubroutine::Deinit(bool) {}
