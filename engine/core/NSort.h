#pragma once
// The engine's sort routines. Callers depend on the exact sequence of comparisons (some comparators
// draw random numbers), so these are fixed algorithms, not the standard library's sort.
// Compare functions return negative when a comes first, zero when equal, positive when a comes after b.
// Elements are exchanged as raw bytes: every sorted type must be movable by copying its bytes.

#include <cstddef>
#include <cstring>

namespace NSortDetail {

// Exchanges two elements byte by byte, without constructors or assignment.
inline void SwapBytes(void* a, void* b, size_t size) {
    unsigned char* pa = static_cast<unsigned char*>(a);
    unsigned char* pb = static_cast<unsigned char*>(b);
    for (size_t i = 0; i < size; ++i) {
        unsigned char const t = pa[i];
        pa[i] = pb[i];
        pb[i] = t;
    }
}

template <class T>
inline void SwapElements(T* a, T* b) {
    SwapBytes(static_cast<void*>(a), static_cast<void*>(b), sizeof(T));
}

}  // namespace NSortDetail

// Lomuto partition around the element at pivotIndex; storeIndex receives the pivot's final index.
template <class T>
void QSPartition(T* array, size_t count, int (*compare)(T const*, T const*, void*), void* user, size_t pivotIndex, size_t& storeIndex) {
    size_t const last = count - 1;
    if (pivotIndex != last) NSortDetail::SwapElements(&array[pivotIndex], &array[last]);
    storeIndex = 0;
    for (size_t i = 0; i < last; ++i) {
        if (compare(&array[i], &array[last], user) < 0) {
            if (i != storeIndex) NSortDetail::SwapElements(&array[i], &array[storeIndex]);
            ++storeIndex;
        }
    }
    if (storeIndex != last) NSortDetail::SwapElements(&array[storeIndex], &array[last]);
}

// Quick sort with the middle element as pivot; does not keep the order of equal elements.
template <class T>
void QuickSort(T* array, size_t count, int (*compare)(T const*, T const*, void*), void* user) {
    if (count < 2) return;
    size_t p = 0;
    QSPartition(array, count, compare, user, count / 2, p);
    if (p > 0) QuickSort(array, p, compare, user);
    if (p < count - 1) QuickSort(array + p + 1, count - p - 1, compare, user);
}

// The order QuickSort gives with a comparator that answers by the sign of keyOf(a) - keyOf(b), for a
// keyOf without side effects (so the comparisons themselves need not be repeated): the same partitions in
// the same places, but a range whose keys are all equal is put into QuickSort's order for it directly. On
// equal keys QuickSort compares every pair, n * n / 2 times; a list of mostly equal keys (components of
// one default order) costs little more than a pass here.
template <class T, class KeyOf>
void QuickSortByKey(T* array, size_t count, KeyOf const& keyOf) {
    while (count >= 2) {
        bool allEqual = true;
        for (size_t i = 1; i < count && allEqual; ++i) allEqual = !(keyOf(array[i]) < keyOf(array[0])) && !(keyOf(array[0]) < keyOf(array[i]));
        if (allEqual) {
            // Each of QuickSort's rounds on equal keys moves the middle element to the end and the end's
            // new element to the front (nothing is less than the pivot), then goes on with the rest.
            for (; count >= 2; ++array, --count) {
                if (count / 2 != count - 1) NSortDetail::SwapElements(&array[count / 2], &array[count - 1]);
                NSortDetail::SwapElements(&array[0], &array[count - 1]);
            }
            return;
        }
        // QSPartition around the middle element.
        size_t const last = count - 1;
        if (count / 2 != last) NSortDetail::SwapElements(&array[count / 2], &array[last]);
        size_t store = 0;
        for (size_t i = 0; i < last; ++i) {
            if (keyOf(array[i]) < keyOf(array[last])) {
                if (i != store) NSortDetail::SwapElements(&array[i], &array[store]);
                ++store;
            }
        }
        if (store != last) NSortDetail::SwapElements(&array[store], &array[last]);
        if (store > 0) QuickSortByKey(array, store, keyOf);
        array += store + 1;
        count -= store + 1;
    }
}

// Bidirectional (cocktail) bubble sort; keeps equal elements in their input order.
template <class T>
void BubbleSort(T* array, size_t count, int (*compare)(T const*, T const*, void*), void* user) {
    if (count < 2) return;
    // Walk indices as signed so the backward pass can end at 0 without wrapping.
    ptrdiff_t start = 0;
    ptrdiff_t end = static_cast<ptrdiff_t>(count) - 1;
    ptrdiff_t direction = 1;
    for (;;) {
        bool swapped = false;
        for (ptrdiff_t i = start; i != end; i += direction) {
            int const result = compare(&array[i], &array[i + direction], user);
            if (result * direction > 0) {
                NSortDetail::SwapElements(&array[i], &array[i + direction]);
                swapped = true;
            }
        }
        if (!swapped) break;
        ptrdiff_t const newStart = end - direction;
        end = start;
        start = newStart;
        direction = -direction;
    }
}
