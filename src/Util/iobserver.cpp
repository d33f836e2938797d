#include "Util/iobserver.h"

// The pure destructor is defined inline in the header; this unit keeps the
// one-pair-per-class layout and gives the vtable a home.
