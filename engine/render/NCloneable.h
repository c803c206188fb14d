#pragma once
// Something that makes copies of itself.

class NCloneable {
public:
    virtual ~NCloneable() {}
    virtual NCloneable* Clone() = 0;  // a new object the caller owns
};
