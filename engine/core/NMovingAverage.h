#pragma once
// Average of the last `size` values added. The buffer starts zeroed, so until it has filled once
// the initial zeros count in the average.

#include <cstdint>
#include <vector>

class NMovingAverage {
public:
    explicit NMovingAverage(uint32_t size);  // zeroed buffer of size values; a size of 0 averages nothing
    ~NMovingAverage();

    float Add(float value);     // replaces the oldest value; returns the running sum (0 for size 0)
    float GetAverage() const;   // running sum / size; 0 for size 0
    uint32_t GetSize() const { return size; }

private:
    uint32_t size;
    std::vector<float> buffer;
    uint32_t next = 0;   // index of the oldest value, overwritten by the next Add
    float sum = 0.0f;
};
