#pragma once
// The engine's growable array. Capacity doubles on growth (1, 2, 4, 8...) and halves, at most once per
// check, when a quarter or less of it is in use. A reallocation carries the elements into freshly
// default-constructed slots (NUtilRelocate), so element types need a default constructor and assignment.
// Growing or shrinking by many steps at once reaches the capacity the single steps would give with one
// reallocation. Not thread-safe: a vector shared between threads is guarded by its owner's lock.

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "NSort.h"

// How a reallocation carries an element into a fresh default-constructed slot: by assignment, unless the
// type specialises this to hand its storage over (containers, definition nodes), which leaves the same
// value at a fraction of the cost of a deep copy. The source is destroyed right after.
template <class T>
struct NUtilRelocate {
    static void Move(T& to, T& from) { to = from; }
};

template <class T>
class NUtilVector {
public:
    typedef int (*CompareFunc)(T const* a, T const* b, void* user);

    uint32_t count;           // elements in use
    uint32_t allocLength;     // allocated slots
    uint32_t minAllocLength;  // the storage is never shrunk to or below this
    bool locked;              // while set the storage is never shrunk (reused scratch vectors)
    bool borrowed;            // the storage lies in memory the vector does not free (adoptStorage)
    T* data;                  // allocLength slots, or null when nothing is allocated

    NUtilVector() : count(0), allocLength(0), minAllocLength(0), locked(false), borrowed(false), data(nullptr) {}
    NUtilVector(NUtilVector const& other) : count(0), allocLength(0), minAllocLength(0), locked(false), borrowed(false), data(nullptr) { copyFrom(other); }
    NUtilVector& operator=(NUtilVector const& other) { if (this != &other) copyFrom(other); return *this; }
    ~NUtilVector() { free(); count = 0; allocLength = 0; minAllocLength = 0; locked = false; data = nullptr; }

    // Takes capacity constructed slots, the first n in use, as its storage after freeing its own. The
    // memory belongs to an arena of the vector's owner that outlives the vector: when the storage is
    // replaced or freed its slots are destroyed in place and the memory is left to the arena.
    void adoptStorage(T* slots, uint32_t capacity, uint32_t n) {
        free();
        data = capacity > 0 ? slots : nullptr;
        borrowed = capacity > 0;
        allocLength = capacity;
        count = n <= capacity ? n : capacity;
    }

    T& operator[](uint32_t index) { return data[index]; }              // no range check
    T const& operator[](uint32_t index) const { return data[index]; }  // no range check

    // Appends a copy of the value (which may be an element of this vector); returns the new count.
    uint32_t push(T const& value) {
        T temp = value;
        if (count + 1 > allocLength) grow();
        data[count] = temp;
        ++count;
        return count;
    }

    // Appends straight from the argument, which must not live inside this vector; returns the new count.
    uint32_t pushNoTemp(T const& value) {
        if (count + 1 > allocLength) grow();
        data[count] = value;
        ++count;
        return count;
    }

    // Appends unless an equal element is present; returns the count.
    uint32_t pushUniqueElement(T const& value) {
        if (contains(value)) return count;
        return push(value);
    }

    // Inserts at the index, clamped to the count; later elements move up by one.
    void insert(T const& value, uint32_t index) {
        T temp = value;
        if (count + 1 > allocLength) grow();
        uint32_t const oldCount = count;
        ++count;
        if (index > oldCount) index = oldCount;
        for (uint32_t i = oldCount; i > index; --i) data[i] = data[i - 1];
        data[index] = temp;
    }

    // Removes n elements from first on; does nothing unless the whole range lies inside the vector.
    void erase(uint32_t first, uint32_t n) {
        if (n == 0 || first >= count || n > count || first + n > count) return;
        for (uint32_t i = first; i + n < count; ++i) data[i] = data[i + n];
        if (std::is_class<T>::value) {
            // The dropped slots give up what they hold now. They are rebuilt empty rather than left
            // destroyed, because delete[] destroys every slot again later.
            for (uint32_t i = count - n; i < count; ++i) {
                data[i].~T();
                new (&data[i]) T();
            }
        }
        count -= n;
        checkDeallocate();
    }

    // Erases the first element equal to the value, if any.
    void eraseElement(T const& value) {
        int const index = findFirst(value);
        if (index >= 0) erase(static_cast<uint32_t>(index), 1);
    }

    bool contains(T const& value) const { return findFirst(value) >= 0; }

    // Index of the first element equal to the value, or -1.
    int findFirst(T const& value) const {
        for (uint32_t i = 0; i < count; ++i) {
            if (data[i] == value) return static_cast<int>(i);
        }
        return -1;
    }

    // Sorts the elements; stable uses the bubble sort (keeps equal elements in order), else the quick sort.
    void sort(CompareFunc compare, void* user, bool stable) {
        if (data == nullptr || count < 2) return;
        if (stable) BubbleSort(data, count, compare, user);
        else QuickSort(data, count, compare, user);
    }

    // Grows or shrinks to n elements, with the capacity single steps would give (each shrinking step checks
    // with the count before it); exposed slots keep whatever they held, dropped ones are not cleared.
    void setSize(uint32_t n) {
        if (n > count) {
            if (n > allocLength) {
                // Single steps grow only once the count reaches the capacity, so every old slot is carried.
                uint32_t const carried = allocLength;
                uint32_t target = allocLength;
                while (target < n) target = target == 0 ? 1 : target * 2;
                reallocate(target, carried);
            }
            count = n;
            return;
        }
        if (n < count && !locked) {
            // Simulate the halvings of the single steps; the last one decides what the storage holds.
            uint32_t target = allocLength;
            uint32_t carried = 0;
            bool halved = false;
            for (uint32_t c = count; c > n; --c) {
                if (c <= target / 4 && target > minAllocLength) {
                    target /= 2;
                    carried = c;
                    halved = true;
                }
            }
            if (halved) reallocate(target, carried);
        }
        count = n;
    }

    // Raises the capacity to at least n and keeps it above n from then on.
    void setMinAllocLength(uint32_t n) {
        minAllocLength = n;
        if (allocLength < n) {
            uint32_t target = allocLength;
            while (target < n) target = target == 0 ? 1 : target * 2;
            reallocate(target, count);
        }
        checkDeallocate();
    }

    // Halves the storage once when at most a quarter is in use, unless locked or at the minimum.
    void checkDeallocate() {
        if (locked) return;
        if (count <= allocLength / 4 && allocLength > minAllocLength) reallocate(allocLength / 2, count);
    }

    // Makes this vector an element-wise copy of the other, with its minimum and lock.
    void copyFrom(NUtilVector const& other) {
        if (this == &other) return;
        setSize(other.count);
        for (uint32_t i = 0; i < count; ++i) data[i] = other.data[i];
        setMinAllocLength(other.minAllocLength);
        locked = other.locked;
        if (!locked) checkDeallocate();
    }

    // Destroys every element and frees the storage; keeps minAllocLength and locked.
    void free() {
        releaseStorage();
        count = 0;
        allocLength = 0;
    }

private:
    void grow() { reallocate(allocLength == 0 ? 1 : allocLength * 2, count); }

    // New storage of capacity slots (freed when 0), holding the first carried elements; the rest default.
    void reallocate(uint32_t capacity, uint32_t carried) {
        T* const newData = capacity > 0 ? new T[capacity]() : nullptr;
        if (carried > capacity) carried = capacity;
        for (uint32_t i = 0; i < carried; ++i) NUtilRelocate<T>::Move(newData[i], data[i]);
        releaseStorage();
        data = newData;
        allocLength = capacity;
    }

    // Destroys every slot and gives the storage up: freed when it is the vector's own, else left to its
    // arena. allocLength still counts the slots.
    void releaseStorage() {
        if (borrowed) {
            for (uint32_t i = 0; i < allocLength; ++i) data[i].~T();
            borrowed = false;
        } else {
            delete[] data;
        }
        data = nullptr;
    }
};

// Containers hand their storage over; the source is left empty (and destroyed right after).
template <class U>
struct NUtilRelocate<NUtilVector<U> > {
    static void Move(NUtilVector<U>& to, NUtilVector<U>& from) {
        std::swap(to.count, from.count);
        std::swap(to.allocLength, from.allocLength);
        std::swap(to.minAllocLength, from.minAllocLength);
        std::swap(to.locked, from.locked);
        std::swap(to.borrowed, from.borrowed);
        std::swap(to.data, from.data);
    }
};
