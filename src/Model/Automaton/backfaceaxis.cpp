/*
 * Reads the fixed-pipeline state and matrices back from the current context and reduces them to
 * one local direction whose dot product with a face normal tells whether the face is culled.
 * backFaceAxis builds on parallelCullingAxes, which checks everything before it writes.
 */
#include "Model/Automaton/backfaceaxis.h"

#include <GL/gl.h>

namespace Model {
namespace Automaton {

bool parallelCullingAxes(double sx[3], double sy[3], double &frontSign)
{
    GLint front = GL_CCW, mode = GL_BACK, polygon[2] = {GL_FILL, GL_FILL}, recording = 0;
    // A list being recorded may be replayed under another view.
    glGetIntegerv(GL_LIST_MODE, &recording);
    if (recording != 0)
        return false;
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_POLYGON_MODE, polygon);
    if (!glIsEnabled(GL_CULL_FACE) || mode != GL_BACK || polygon[0] != GL_FILL || polygon[1] != GL_FILL)
        return false;
    GLfloat mv[16], pr[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    // Matrices are column-major, so these entries are the bottom rows; 0 0 0 1 in both keeps w at
    // 1, and one axis then holds for the whole scene.
    if (pr[3] != 0.0f || pr[7] != 0.0f || pr[11] != 0.0f || pr[15] != 1.0f || mv[3] != 0.0f || mv[7] != 0.0f
        || mv[11] != 0.0f || mv[15] != 1.0f)
        return false;
    for (int k = 0; k < 3; ++k) {
        sx[k] = sy[k] = 0.0;
        for (int j = 0; j < 4; ++j) {
            // Row 0 of projection times modelview; column 3, the translation, is left out because
            // offsets ignore it.
            sx[k] += double(pr[j * 4]) * mv[k * 4 + j];
            sy[k] += double(pr[j * 4 + 1]) * mv[k * 4 + j];
        }
    }
    frontSign = front == GL_CCW ? 1.0 : -1.0;
    return true;
}

bool backFaceAxis(double axis[3])
{
    // A triangle's area on screen is (sx × sy) · n.
    double sx[3], sy[3], sign = 1.0;
    if (!parallelCullingAxes(sx, sy, sign))
        return false;
    // With identity matrices and GL_CCW the axis is (0, 0, 1), so a normal of (0, 0, -1) gives -1:
    // culled.
    axis[0] = sign * (sx[1] * sy[2] - sx[2] * sy[1]);
    axis[1] = sign * (sx[2] * sy[0] - sx[0] * sy[2]);
    axis[2] = sign * (sx[0] * sy[1] - sx[1] * sy[0]);
    return true;
}

} // namespace Automaton
} // namespace Model
