#include "Util/threadsanitizer.h"
