#pragma once
// A material that draws a calibration picture and can say its proportions, so that a menu can size the
// frame behind the picture before anything is drawn.

#include "NMaterial.h"

class NCalibrationImageInterface : public NMaterial {
    N_DECLARE_RTTI(NCalibrationImageInterface, NMaterial)
public:
    explicit NCalibrationImageInterface(EEnforcement enforcement) : NMaterial(enforcement) {}
    virtual float GetImageAspectRatio() = 0;  // width / height of the picture; 0 without one
};
