/*
 * Draws the envelopes with immediate-mode OpenGL, so a context must be current. A normal draw and
 * a selection draw take the same path: shift by the offset, restart the colour cursor, then fill
 * and outline the boxes in list order. A box's colour thus depends only on its place in the list
 * and stays the same from one frame to the next.
 */
#include "Model/ModelExtraction/extractedmodel.h"

#include <GL/gl.h>

namespace Model {
namespace ModelExtraction {

const float ExtractedModel::ScaleX = 1.0f;
const float ExtractedModel::ScaleY = 1.0f;
const float ExtractedModel::ScaleZ = 0.35355246f;

namespace {

// Seven colours at full strength, then the same seven at half, so entry i + 7 is the darker form
// of entry i.
const float Cycle[ExtractedModel::ColorCount][3] = {
    {1, 0, 0},     {1, 1, 0},     {1, 1, 1},       {0, 1, 0},     {0, 1, 1},     {1, 0, 1},       {0, 0, 1},
    {0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0, 0, 0.5f},
};

// The six faces of a box: normal and corner choices (0 the low, 1 the far
// corner per axis) in the order each face is drawn.
struct BoxFace
{
    float normal[3];
    int corners[4][3];
};

// The rows follow the envelope's face numbers. Corners run counter-clockwise seen from outside,
// which is OpenGL's default front side; keep that order when editing.
const BoxFace Faces[6] = {
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
    {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
    {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
};

// Each face of the box between the two corners as one primitive of the mode.
void drawFaces(GLenum mode, const float corner[2][3])
{
    for (const BoxFace &face : Faces) {
        // One primitive per face, so that GL_LINE_LOOP closes around each face by itself.
        glBegin(mode);
        glNormal3fv(face.normal);
        for (const auto &c : face.corners)
            glVertex3f(corner[c[0]][0], corner[c[1]][1], corner[c[2]][2]);
        glEnd();
    }
}

} // namespace

void ExtractedModel::cycleColor(unsigned index, float rgb[3])
{
    // The index wraps: 16 gives entry 2, white.
    const float *c = Cycle[index % ColorCount];
    rgb[0] = c[0];
    rgb[1] = c[1];
    rgb[2] = c[2];
}

ExtractedModel::ExtractedModel(const std::vector<EnvelopePtr> &list)
    : envelopes(list), colorCursor(0), offset{0.0f, 0.0f, 0.0f}
{
}

ExtractedModel::~ExtractedModel() = default;

int ExtractedModel::getType()
{
    return ExtractedModelType;
}

void ExtractedModel::draw(bool, bool)
{
    drawAll();
}

void ExtractedModel::drawForSelection()
{
    // Where it is drawn, so a pick hits it there.
    drawAll();
}

Object *ExtractedModel::clone()
{
    return nullptr;
}

void ExtractedModel::translate(Util::Vector3D v)
{
    // Moves add up. The offset is in drawing units, as it is applied to coordinates that are
    // already scaled.
    offset[0] += float(v.x);
    offset[1] += float(v.y);
    offset[2] += float(v.z);
}

Util::Vector3D ExtractedModel::getOffset() const
{
    return Util::Vector3D(offset[0], offset[1], offset[2]);
}

void ExtractedModel::drawAll()
{
    glPushMatrix();
    glTranslatef(offset[0], offset[1], offset[2]);
    colorCursor = 0;
    for (const EnvelopePtr &envelope : envelopes)
        drawBox(*envelope);
    glPopMatrix();
}

void ExtractedModel::drawBox(const RectangularCuboidEnvelope &e)
{
    // For z 10 and size 4 the box reaches from about 3.536 to 4.950.
    const float low[3] = {float(e.getX()) * ScaleX, float(e.getY()) * ScaleY, float(e.getZ()) * ScaleZ};
    const float corner[2][3] = {
        {low[0], low[1], low[2]},
        {low[0] + float(e.getSizeX()) * ScaleX, low[1] + float(e.getSizeY()) * ScaleY,
         low[2] + float(e.getSizeZ()) * ScaleZ}};
    // Needs no modulo here, since the next line keeps the cursor below ColorCount.
    glColor3fv(Cycle[colorCursor]);
    colorCursor = (colorCursor + 1) % ColorCount;
    drawFaces(GL_QUADS, corner);
    // The matrix pop does not restore the colour, so this grey is still current after the last
    // box.
    glColor3f(0.25f, 0.25f, 0.25f);
    drawFaces(GL_LINE_LOOP, corner);
}

} // namespace ModelExtraction
} // namespace Model
