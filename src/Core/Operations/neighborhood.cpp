/*
 * Holds the offset tables that grid algorithms walk to reach neighbouring cells.
 */
#include "Core/Operations/neighborhood.h"

namespace Core {
namespace Operations {

// Opposite faces are paired: entries 0 and 1, 2 and 3, 4 and 5.
const int Neighborhood::faces[FaceCount][3] = {
    {0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};

// The order is symmetric, so the opposite of entry i is entry 25 - i.
const int Neighborhood::moore[MooreCount][3] = {
    {-1, -1, -1}, {-1, -1, 0}, {-1, -1, 1}, {-1, 0, -1}, {-1, 0, 0}, {-1, 0, 1},
    {-1, 1, -1},  {-1, 1, 0},  {-1, 1, 1},
    {0, -1, -1},  {0, -1, 0},  {0, -1, 1},  {0, 0, -1},  {0, 0, 1},
    {0, 1, -1},   {0, 1, 0},   {0, 1, 1},
    {1, -1, -1},  {1, -1, 0},  {1, -1, 1},  {1, 0, -1},  {1, 0, 0},  {1, 0, 1},
    {1, 1, -1},   {1, 1, 0},   {1, 1, 1}};

} // namespace Operations
} // namespace Core
