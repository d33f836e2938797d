#ifndef UTIL_BUSYCURSOR_H
#define UTIL_BUSYCURSOR_H

namespace Util {

// Shows the wait cursor over every window of the application while it lives,
// for work on the main thread that may keep the user waiting. Nested guards
// change the cursor once; a guard asked not to show, one made off the main
// thread or without a GUI application does nothing.
class BusyCursor
{
public:
    explicit BusyCursor(bool show = true);
    ~BusyCursor();

private:
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    bool shown;
    // Main thread only.
    static int depth;
};

} // namespace Util

#endif
