#pragma once
// An object with GPU buffers that do not survive a device reset: the renderer releases them before the
// reset and has them made again after it.

class NResource {
public:
    virtual void ReleaseDynamic() = 0;
    virtual void RenewDynamic() = 0;

protected:
    ~NResource() {}
};
