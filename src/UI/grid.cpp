#include "UI/grid.h"

#include "Util/colortable.h"

#include <GL/gl.h>

#include <cmath>

namespace Ui {

Grid::Grid(float x0, float y0, float x1, float y1, float s)
    : minX(x0), minY(y0), maxX(x1), maxY(y1), z(0.0f), spacing(s)
{
}

void Grid::setExtent(float x0, float y0, float x1, float y1)
{
    minX = x0;
    minY = y0;
    maxX = x1;
    maxY = y1;
}

void Grid::setSpacing(float s)
{
    spacing = s;
}

bool Grid::layout(Layout &out) const
{
    // Before any division: a spacing of 0 or less (or NaN) draws nothing.
    if (!(spacing > 0.0f))
        return false;
    double multiple = 1.0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const float step = float(spacing * multiple);
        const float x0 = std::floor(minX / step) * step;
        const float y0 = std::floor(minY / step) * step;
        const float x1 = std::ceil(maxX / step) * step;
        const float y1 = std::ceil(maxY / step) * step;
        // Counted between the rounded ends, so the last line is never lost.
        const double nx = std::round((double(x1) - x0) / step);
        const double ny = std::round((double(y1) - y0) / step);
        if (!std::isfinite(nx) || !std::isfinite(ny) || nx < 0 || ny < 0)
            return false;
        const double most = std::max(nx, ny);
        if (most <= MaxLinesPerDirection - 1) {
            out.nx = int(nx);
            out.ny = int(ny);
            out.x0 = x0;
            out.y0 = y0;
            out.x1 = x1;
            out.y1 = y1;
            out.step = step;
            return true;
        }
        // Too fine to draw: coarsen to a multiple of the spacing, so the
        // lines drawn still lie on the grid.
        multiple *= std::max(2.0, std::ceil(most / (MaxLinesPerDirection - 1)));
    }
    return false;
}

void Grid::draw()
{
    Layout l;
    if (!layout(l))
        return;
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    const Util::Vector4D c = Util::ColorTable::getColor(Util::GridColor, Util::ColorTable::getScheme());
    glColor3d(c.x, c.y, c.z);
    glBegin(GL_LINES);
    for (int i = 0; i <= l.nx; ++i) {
        const float x = l.x0 + float(i) * l.step;
        glVertex3f(x, l.y0, z);
        glVertex3f(x, l.y1, z);
    }
    for (int j = 0; j <= l.ny; ++j) {
        const float y = l.y0 + float(j) * l.step;
        glVertex3f(l.x0, y, z);
        glVertex3f(l.x1, y, z);
    }
    glEnd();
    glPopAttrib();
}

} // namespace Ui
