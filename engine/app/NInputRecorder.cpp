#include "NInputRecorder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "NAtomicFile.h"
#include "NBaseGame.h"
#include "NControlConfig.h"
#include "NCore.h"
#include "NFileUtils.h"
#include "NLogger.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"

constexpr char NInputRecorder::kMagic[4];

NInputRecorder* NInputRecorder::instance = nullptr;

namespace {

// The engine's per-frame groups (menus, hot keys, developer tools) are not part of a recording.
char const* const kExcludedGroups[] = {"General", "Utility", "Menus", "VisOnly"};

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

void PutFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    PutU32(out, bits);
}

uint16_t GetU16(uint8_t const* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t GetU32(uint8_t const* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

float GetFloat(uint8_t const* p) {
    uint32_t const bits = GetU32(p);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

bool IsPaused() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    return game != nullptr && game->IsPaused();
}

}  // namespace

NInputRecorder::NInputRecorder()
    : mode(kIdle), step(0), countdown(0), timeStep(0.0f), playing(false), loadFailed(false), playFrontier(0), afterStepsNotHeld(false) {
    SetPriority(kTickPriority);
}

NInputRecorder::~NInputRecorder() {}

NInputRecorder* NInputRecorder::GetInstance() {
    if (instance == nullptr) instance = new NInputRecorder();
    return instance;
}

NInputRecorder* NInputRecorder::PeekInstance() { return instance; }

void NInputRecorder::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

float NInputRecorder::GetTimeStep() const { return countdown > 0 ? 0.0f : timeStep; }

bool NInputRecorder::PlayedEveryEvent() const { return mode == kPlaying && countdown <= 0 && playFrontier >= events.count; }

bool NInputRecorder::GetDictatedTimeStep(float& stepLength) const {
    if (mode == kIdle) return false;
    stepLength = GetTimeStep();
    return true;
}

void NInputRecorder::SetUpChannels() {
    NUtilVector<NHashedString> excluded;
    for (char const* name : kExcludedGroups) excluded.push(NHashedString(name));
    NControlConfig::GetInstance()->BuildRecordChannels(excluded, channels);
    playFrontier = 0;
    afterStepsNotHeld = false;
}

void NInputRecorder::Stop() {
    mode = kIdle;
    step = 0;
    channels.setSize(0);
    countdown = 0;
    playFrontier = 0;
}

void NInputRecorder::Reset() {
    Stop();
    events.setSize(0);
    timeStep = 0.0f;
    loadFailed = false;
}

void NInputRecorder::ToggleRecording() {
    countdown = 0;
    if (mode == kRecording) {
        Stop();
        return;
    }
    if (mode == kPlaying) Stop();
    mode = kRecording;
    loadFailed = false;
    SetUpChannels();
}

void NInputRecorder::TogglePlayback() {
    countdown = kPlaybackCountdown;
    if (mode == kPlaying) {
        Stop();
        return;
    }
    if (mode == kRecording) {
        Stop();
    } else if (loadFailed) {
        // What a damaged file left behind is no recording: nothing plays until a good load or a new recording.
        countdown = 0;
        LogLine("Input recorder: the last recording loaded was damaged; playback not started");
        return;
    }
    SetUpChannels();
    mode = kPlaying;
    playing = true;
}

void NInputRecorder::Tick(uint8_t group, float) {
    if ((group & kTickGroupFixedStep) == 0) return;
    if (countdown > 0 || IsPaused()) {
        if (step > 0) afterStepsNotHeld = true;
        return;
    }
    // The steps of a pause still read the keys: a control let go or pressed in them would show no change at
    // the next step of the recording, and be lost from it, while its replay, which runs no such steps,
    // would see the change there. After such steps the recording's next one, recorded or replayed, takes
    // its changes from the recording's last step, so that both see the same. (Its first step takes them
    // from what the controls held before it began, as a step does.)
    if (mode != kIdle && afterStepsNotHeld) {
        NControlConfig::GetInstance()->CarryChannelsAsPrevious(channels);
        afterStepsNotHeld = false;
    }
    if (mode == kRecording) {
        NControlConfig::GetInstance()->RecordChannels(channels);
        for (uint32_t j = 0; j < channels.count; ++j) {
            float const delta = channels[j].delta;
            // A NaN delta counts as no change.
            if (delta != 0.0f && delta == delta) events.push(RecEvent(static_cast<int32_t>(j), channels[j].value, step));
        }
    } else if (mode == kPlaying) {
        PlayStep();
    }
    if (mode != kIdle) ++step;
    else step = 0;
}

// Every channel scans the events from its last applied one and stops at the first event whose step lies
// ahead of the current step. All channels started at event 0 when playback began, and the step only
// grows, so they all stop at the same event: the first one ahead of the step. That frontier only moves
// forward, so the events are visited once in all, in list order, each by the channel it belongs to.
void NInputRecorder::PlayStep() {
    if (channels.count == 0) {
        playing = false;
        return;
    }
    uint32_t i = playFrontier;
    while (i < events.count && events[i].step <= step) {
        RecEvent const& e = events[i];
        if (e.channel >= 0 && static_cast<uint32_t>(e.channel) < channels.count) {
            channels[static_cast<uint32_t>(e.channel)].value = e.value;
            channels[static_cast<uint32_t>(e.channel)].next = static_cast<int32_t>(i);
        }
        ++i;
    }
    playFrontier = i;
    // The scans end just past the event they stopped at, or at the count when they ran out.
    uint32_t const scanEnd = i < events.count ? i + 1 : events.count;
    if (scanEnd >= events.count) playing = false;
    NControlConfig::GetInstance()->PlaybackChannels(channels);
}

void NInputRecorder::PostTick(uint8_t group, float) {
    if ((group & kTickGroupFixedStep) != 0 && countdown > 0) --countdown;
}

std::vector<uint8_t> NInputRecorder::BuildFileBytes() const { return EncodeFile(timeStep, events); }

std::vector<uint8_t> NInputRecorder::EncodeFile(float timeStep, NUtilVector<RecEvent> const& events) {
    std::vector<uint8_t> out;
    out.reserve(16 + kEventBytes * events.count);
    out.insert(out.end(), kMagic, kMagic + 4);
    PutU16(out, kVersionMajor);
    PutU16(out, kVersionMinor);
    PutFloat(out, timeStep);
    PutU32(out, events.count);
    for (uint32_t i = 0; i < events.count; ++i) {
        PutU32(out, static_cast<uint32_t>(events[i].channel));
        PutU32(out, static_cast<uint32_t>(events[i].step));
        PutFloat(out, events[i].value);
    }
    return out;
}

bool NInputRecorder::SaveToFile(char const* path) const {
    if (path == nullptr || path[0] == '\0') return false;
    std::vector<uint8_t> const bytes = BuildFileBytes();
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool NInputRecorder::ParseFile(uint8_t const* bytes, size_t size, float& timeStepOut, NUtilVector<RecEvent>& eventsOut, NString* why) {
    auto fail = [why](char const* reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    if (bytes == nullptr || size < 8) return fail("shorter than its header");
    if (size > kMaxFileSize) return fail("too large for a recording");
    if (std::memcmp(bytes, kMagic, 4) != 0) return fail("not a recording (wrong magic)");
    uint16_t const major = GetU16(bytes + 4);
    uint16_t const minor = GetU16(bytes + 6);
    size_t offset = 8;
    bool const hasTimeStep = major > 1 || (major == 1 && minor > 0);
    float stepRead = 0.0f;
    if (hasTimeStep) {
        if (size - offset < 4) return fail("shorter than its header");
        stepRead = GetFloat(bytes + offset);
        offset += 4;
        if (!std::isfinite(stepRead) || stepRead < 0.0f) return fail("time step is not a length of time");
    }
    if (size - offset < 4) return fail("shorter than its header");
    int32_t const count = static_cast<int32_t>(GetU32(bytes + offset));
    offset += 4;
    if (count < 0) return fail("negative event count");
    size_t const left = size - offset;
    if (static_cast<size_t>(count) > left / kEventBytes) return fail("event count runs past the end of the file");
    if (left != static_cast<size_t>(count) * kEventBytes) return fail("bytes left over after the events");
    NUtilVector<RecEvent> read;
    read.setMinAllocLength(static_cast<uint32_t>(count));
    for (int32_t n = 0; n < count; ++n) {
        uint8_t const* const p = bytes + offset + static_cast<size_t>(n) * kEventBytes;
        RecEvent e(static_cast<int32_t>(GetU32(p)), GetFloat(p + 8), static_cast<int32_t>(GetU32(p + 4)));
        if (!std::isfinite(e.value)) return fail("an event's value is not a number");
        read.push(e);
    }
    read.setMinAllocLength(0);
    if (hasTimeStep) timeStepOut = stepRead;
    eventsOut = read;
    return true;
}

bool NInputRecorder::LoadFromBytes(uint8_t const* bytes, size_t size, char const* label) {
    NString why;
    if (!ParseFile(bytes, size, timeStep, events, &why)) {
        LogLine(FormatString("Input recording %s refused: %s", label, why.text));
        loadFailed = true;
        return false;
    }
    return true;
}

bool NInputRecorder::LoadFromFile(char const* path) {
    Reset();
    SetUpChannels();
    if (path == nullptr || path[0] == '\0') return false;
    FILE* const file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    long const fileSize = GetOpenFileSize(file);
    if (fileSize < 0 || static_cast<unsigned long>(fileSize) > kMaxFileSize) {
        std::fclose(file);
        LogLine(FormatString("Input recording %s refused: %s", path, fileSize < 0 ? "cannot be read" : "too large for a recording"));
        loadFailed = true;
        return false;
    }
    char* buffer = nullptr;
    int const read = ReadOpenFile(file, &buffer, true);
    std::fclose(file);
    bool ok = false;
    if (read < 0) {
        LogLine(FormatString("Input recording %s refused: cannot be read", path));
        loadFailed = true;
    } else {
        ok = LoadFromBytes(reinterpret_cast<uint8_t const*>(buffer), static_cast<size_t>(read), path);
    }
    delete[] buffer;
    return ok;
}

bool NInputRecorder::LoadFromResource(NString const& path) {
    Reset();
    SetUpChannels();
    NStreamMgr const* const streams = NStreamMgr::GetInstance();
    if (!streams->FileExists(path.text, NStreamMgr::kLookInSources)) return false;
    char* buffer = nullptr;
    int size = -1;
    if (!streams->ReadFile(path.text, &buffer, &size, NStreamMgr::kLookInSources, false) || size < 0) {
        delete[] buffer;
        LogLine(FormatString("Input recording %s refused: cannot be read", path.text));
        loadFailed = true;
        return false;
    }
    bool const ok = LoadFromBytes(reinterpret_cast<uint8_t const*>(buffer), static_cast<size_t>(size), path.text);
    delete[] buffer;
    return ok;
}
