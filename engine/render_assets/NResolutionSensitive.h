#pragma once
// Mix-in for objects that follow the game resolution (cameras, screen-sized targets and quads). An
// object joins the process-wide list on construction and leaves it on destruction; the application
// tells every listed object, in list order, whenever the game resolution changes.
//
// The list lives here rather than in the application object so that the render library, which sits
// below the application, can keep it; the application reads it through GetList.

#include "NUtilVector.h"

class NResolutionSensitive {
public:
    NResolutionSensitive();           // joins the list (once)
    virtual ~NResolutionSensitive();  // leaves it

    virtual void OnResolutionChanged(int width, int height) = 0;

    static NUtilVector<NResolutionSensitive*>& GetList();  // in order of construction; not owned
    static void NotifyAll(int width, int height);          // OnResolutionChanged on each, in list order

    NResolutionSensitive(NResolutionSensitive const&) = delete;
    NResolutionSensitive& operator=(NResolutionSensitive const&) = delete;
};
