/*
 * Keeps a running sum over a ring buffer.
 */
#include "NMovingAverage.h"

NMovingAverage::NMovingAverage(uint32_t size_) : size(size_), buffer(size_, 0.0f)
{
}

NMovingAverage::~NMovingAverage() = default;

float NMovingAverage::Add(float value)
{
    if (size == 0) {
        return sum;
    }
    // Subtract before overwriting: with size 3 holding 1, 2, 3, adding 4 gives 6 - 1 + 4 = 9.
    sum -= buffer[next];
    buffer[next] = value;
    sum += value;
    next = (next + 1) % size;
    return sum;
}

float NMovingAverage::GetAverage() const
{
    return size == 0 ? 0.0f : sum / static_cast<float>(size);
}
