/*
 * Centres a fixed square on (512, 384) and reports that size whatever the scale.
 */
#include "NOmniButton.h"

NOmniButton::NOmniButton() {
    anchorX = 512.0f;
    anchorY = 384.0f;
    alignment = 0;
    width = kExtent;
    height = kExtent;
}

void NOmniButton::MeasureText(float& outWidth, float& outHeight, float) const {
    outWidth = kExtent;
    outHeight = kExtent;
}
