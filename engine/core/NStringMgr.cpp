#include "NStringMgr.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

NStringMgr* sStringMgr = nullptr;
std::mutex sStringMgrMutex;  // guards creating and destroying the pool, which any thread may ask for
std::atomic<std::thread::id> sMainThread{std::thread::id()};

char sEmptyPooledText[1] = {0};  // the answer to a format error: nothing to free, nothing pooled

// This thread's text when it is not the main thread: replaced by its next call, freed when it ends.
thread_local std::unique_ptr<char[]> tThreadText;

// Formats into a new zeroed buffer of the exact size; null on a format error. *outLength gets the length.
char* FormatNew(char const* format, va_list args, int* outLength) {
    if (format == nullptr) return nullptr;
    va_list measure;
    va_copy(measure, args);
    int const length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) return nullptr;
    char* buffer = new char[static_cast<size_t>(length) + 1]();
    va_list write;
    va_copy(write, args);
    vsnprintf(buffer, static_cast<size_t>(length) + 1, format, write);
    va_end(write);
    if (outLength != nullptr) *outLength = length;
    return buffer;
}

}  // namespace

NStringMgr* NStringMgr::GetInstance() {
    std::lock_guard<std::mutex> lock(sStringMgrMutex);
    if (sStringMgr == nullptr) {
        sStringMgr = new NStringMgr();
        std::thread::id unset;
        sMainThread.compare_exchange_strong(unset, std::this_thread::get_id());
    }
    return sStringMgr;
}

NStringMgr* NStringMgr::PeekInstance() {
    std::lock_guard<std::mutex> lock(sStringMgrMutex);
    return sStringMgr;
}

void NStringMgr::DestroyInstance() {
    std::lock_guard<std::mutex> lock(sStringMgrMutex);
    delete sStringMgr;
    sStringMgr = nullptr;
}

void NStringMgr::SetMainThread(std::thread::id id) { sMainThread.store(id); }

bool NStringMgr::IsMainThread() {
    std::thread::id const main = sMainThread.load();
    return main == std::thread::id() || main == std::this_thread::get_id();
}

NStringMgr::~NStringMgr() { FreeAll(); }

void NStringMgr::FreeAll() {
    NScopedLock lock(mutex);
    for (uint32_t i = 0; i < buffers.count; ++i) delete[] buffers[i];
    buffers.setSize(0);  // shrinks the storage back step by step
}

char* NStringMgr::Add(char* buffer) {
    if (buffer == nullptr) return nullptr;
    NScopedLock lock(mutex);
    buffers.push(buffer);
    return buffer;
}

uint32_t NStringMgr::GetCount() {
    NScopedLock lock(mutex);
    return buffers.count;
}

char const* FormatTempStringV(char const* format, va_list args) {
    NStringMgr* pool = NStringMgr::GetInstance();  // the first creator becomes the main thread
    char* text = FormatNew(format, args, nullptr);
    if (text == nullptr) return sEmptyPooledText;
    if (NStringMgr::IsMainThread()) return pool->Add(text);
    // Another thread: the main thread's frame start would free a pooled text under this thread's feet.
    // The previous text goes only now, after formatting, so it may be an argument of this call.
    tThreadText.reset(text);
    return text;
}

char const* FormatTempString(char const* format, ...) {
    va_list args;
    va_start(args, format);
    char const* text = FormatTempStringV(format, args);
    va_end(args);
    return text;
}

NString FormatStringV(char const* format, va_list args) {
    int length = 0;
    std::unique_ptr<char[]> text(FormatNew(format, args, &length));
    if (!text) return NString();
    return NString::FromBytes(text.get(), length);
}

NString FormatString(char const* format, ...) {
    va_list args;
    va_start(args, format);
    NString text = FormatStringV(format, args);
    va_end(args);
    return text;
}
