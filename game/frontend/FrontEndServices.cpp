/*
 * Keeps the one installed set of links, replaced whole each time.
 */
#include "FrontEndServices.h"

namespace {
FrontEndServices services;
}

void SetFrontEndServices(FrontEndServices const& installed) { services = installed; }

FrontEndServices const& GetFrontEndServices() { return services; }
