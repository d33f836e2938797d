#ifndef TESTS_SUPPORT_MARKCOUNTING_H
#define TESTS_SUPPORT_MARKCOUNTING_H

#include "Core/Operations/frontpropagation.h"

// While it lives, the engine counts a step's unmarked writes (read with
// getUnmarkedWrites) instead of its build's default check.
class MarkCounting
{
public:
    MarkCounting() : previous(Core::Operations::FrontPropagationChecks::marks)
    {
        Core::Operations::FrontPropagationChecks::marks = Core::Operations::FrontPropagationChecks::Count;
    }
    ~MarkCounting() { Core::Operations::FrontPropagationChecks::marks = previous; }
    MarkCounting(const MarkCounting &) = delete;
    MarkCounting &operator=(const MarkCounting &) = delete;

private:
    Core::Operations::FrontPropagationChecks::Mode previous;
};

#endif
