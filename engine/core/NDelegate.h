#pragma once
// A multicast callback list: plain function pointers that all take the delegate's arguments and return R.
// Unused argument slots, and R when nothing is returned, hold VOID_TYPE; such a slot takes no argument:
// NDelegate<bool, int> holds bool (*)(int), NDelegate<> holds void (*)().
// Users add and remove functions with the vector operations on `functions` (push, pushUniqueElement,
// eraseElement). Calling runs every non-null function in order, also ones appended by a callback during
// the call, and returns the last result (defaultResult when none ran).

#include <cstdint>

#include "NUtilVector.h"

struct VOID_TYPE {};

namespace NDelegateDetail {

template <class... Ts> struct TypeList {};

// Appends T to the list unless it is VOID_TYPE.
template <class List, class T> struct Append;
template <class... Ts, class T> struct Append<TypeList<Ts...>, T> { typedef TypeList<Ts..., T> type; };
template <class... Ts> struct Append<TypeList<Ts...>, VOID_TYPE> { typedef TypeList<Ts...> type; };

template <class A1, class A2, class A3, class A4, class A5>
struct Arguments {
    typedef typename Append<typename Append<typename Append<typename Append<typename Append<TypeList<>, A1>::type, A2>::type, A3>::type, A4>::type, A5>::type type;
};

template <class R, class List> class Base;

template <class R, class... As>
class Base<R, TypeList<As...>> {
public:
    typedef R (*Function)(As...);

    NUtilVector<Function> functions;  // called in order; null entries are skipped
    R defaultResult;                  // returned when no function is called

    Base() : defaultResult() {}
    ~Base() { functions.free(); }

    // Calls every non-null function; returns the last one's result, or defaultResult when none ran.
    R operator()(As... args) const {
        R result = defaultResult;
        // The count is re-read after each call: a callback may append an entry, which then runs too.
        for (uint32_t i = 0; i < functions.count; ++i) {
            Function const f = functions.data[i];
            if (f != nullptr) result = f(args...);
        }
        return result;
    }
};

template <class... As>
class Base<VOID_TYPE, TypeList<As...>> {
public:
    typedef void (*Function)(As...);

    NUtilVector<Function> functions;  // called in order; null entries are skipped

    ~Base() { functions.free(); }

    // Calls every non-null function in order.
    void operator()(As... args) const {
        for (uint32_t i = 0; i < functions.count; ++i) {
            Function const f = functions.data[i];
            if (f != nullptr) f(args...);
        }
    }
};

}  // namespace NDelegateDetail

template <class R = VOID_TYPE, class A1 = VOID_TYPE, class A2 = VOID_TYPE, class A3 = VOID_TYPE, class A4 = VOID_TYPE, class A5 = VOID_TYPE>
class NDelegate : public NDelegateDetail::Base<R, typename NDelegateDetail::Arguments<A1, A2, A3, A4, A5>::type> {
};
