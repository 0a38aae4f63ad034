#include "editions/c/ZelmoraAlerts.h"
