#include "NInputRecorder.h"

NInputRecorder* NInputRecorder::instance = nullptr;

NInputRecorder::NInputRecorder() : mode(0), step(0), countdown(0), timeStep(0.0f), playing(false) {}

NInputRecorder::~NInputRecorder() {}

NInputRecorder* NInputRecorder::GetInstance() {
    if (instance == nullptr) instance = new NInputRecorder();
    return instance;
}

void NInputRecorder::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

float NInputRecorder::GetTimeStep() const { return countdown > 0 ? 0.0f : timeStep; }
