#ifndef UI_GRID_H
#define UI_GRID_H

namespace Ui {

// The ground grid: lines in the plane z = 0 over an extent, one every
// spacing units, in the colour table's grid colour.
class Grid
{
public:
    // Lines drawn per direction at most; a finer spacing is drawn at the
    // smallest multiple of it that fits.
    static constexpr int MaxLinesPerDirection = 2001;

    // Lines x0 + i·step (i = 0 … nx) from y0 to y1, and y0 + j·step
    // (j = 0 … ny) from x0 to x1.
    struct Layout
    {
        int nx = 0;
        int ny = 0;
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        float step = 0.0f;
    };

    Grid(float minX, float minY, float maxX, float maxY, float spacing);

    void setExtent(float minX, float minY, float maxX, float maxY);
    void setSpacing(float spacing);
    float getSpacing() const { return spacing; }

    // False, and nothing to draw, for a spacing of 0 or less or an extent
    // that gives no finite grid.
    bool layout(Layout &out) const;
    void draw();

private:
    float minX;
    float minY;
    float maxX;
    float maxY;
    float z;
    float spacing;
};

} // namespace Ui

#endif
