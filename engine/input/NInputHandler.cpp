#include "NInputHandler.h"

NInputHandler* NInputHandler::instance = nullptr;

NInputHandler::NInputHandler() : mouseSensitivity(1.0f) {}

NInputHandler::~NInputHandler() {}

NInputHandler* NInputHandler::GetInstance() {
    if (instance == nullptr) instance = new NInputHandler();
    return instance;
}

void NInputHandler::DestroyInstance() {
    delete instance;
    instance = nullptr;
}
