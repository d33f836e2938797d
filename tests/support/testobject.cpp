#include "testobject.h"
