/*
 * Keeps the lamps of a view as a distance and two angles, turns these into positions relative to
 * the eye and hands them to OpenGL. The setters store the new values, recompute that lamp's
 * position and upload the positions again. Lamp numbers start at 1, while the arrays, the visible
 * bits and GL_LIGHT0 start at 0, hence the i - 1.
 */
#include "UI/lighting.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace Ui {

// Makes no OpenGL call, so it needs no context; lamp 1's visible bit is set without glEnable().
Lighting::Lighting(float r, float theta, float phi) : count(1), currentLamp(1)
{
    radius.fill(0.0f);
    elevation.fill(0.0f);
    azimuth.fill(0.0f);
    position.fill({{0.0f, 0.0f, 0.0f, 1.0f}});
    radius[0] = r;
    azimuth[0] = theta;
    elevation[0] = phi;
    updatePosition(1);
    visible.set(0);
}

void Lighting::updatePosition(unsigned i)
{
    // i must be 1 to 8, which is not checked here. Theta turns about z and phi lifts off the xy
    // plane: r = 2 with both angles 0 gives (2, 0, 0, 1).
    const unsigned k = i - 1;
    const float r = radius[k];
    const float t = azimuth[k];
    const float p = elevation[k];
    position[k] = {{r * std::cos(t) * std::cos(p), r * std::sin(t) * std::cos(p), r * std::sin(p), 1.0f}};
}

void Lighting::setDefaults()
{
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    for (unsigned i = 1; i < MaxLamps; ++i)
        glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, diffuse);
}

void Lighting::uploadPositions()
{
    // OpenGL transforms a light position by the modelview matrix as it is set; the identity keeps
    // it relative to the eye. The modelview matrix must be the current one here.
    glPushMatrix();
    glLoadIdentity();
    for (unsigned i = 1; i <= count; ++i)
        glLightfv(GL_LIGHT0 + i - 1, GL_POSITION, position[i - 1].data());
    glPopMatrix();
}

void Lighting::switchLamp(unsigned i, bool on)
{
    visible.set(i - 1, on);
    if (on)
        glEnable(GL_LIGHT0 + i - 1);
    else
        glDisable(GL_LIGHT0 + i - 1);
}

bool Lighting::enableLamp(unsigned i)
{
    if (!exists(i))
        return false;
    switchLamp(i, true);
    return true;
}

bool Lighting::disableLamp(unsigned i)
{
    if (!exists(i))
        return false;
    switchLamp(i, false);
    return true;
}

bool Lighting::isVisible(unsigned i) const
{
    return exists(i) && visible.test(i - 1);
}

bool Lighting::setRadius(unsigned i, float r)
{
    if (!exists(i))
        return false;
    radius[i - 1] = r;
    updatePosition(i);
    uploadPositions();
    return true;
}

bool Lighting::setAngles(unsigned i, float theta, float phi)
{
    if (!exists(i))
        return false;
    azimuth[i - 1] = theta;
    elevation[i - 1] = phi;
    updatePosition(i);
    uploadPositions();
    return true;
}

float Lighting::getRadius(unsigned i) const
{
    return exists(i) ? radius[i - 1] : 0.0f;
}

float Lighting::getTheta(unsigned i) const
{
    return exists(i) ? azimuth[i - 1] : 0.0f;
}

float Lighting::getPhi(unsigned i) const
{
    return exists(i) ? elevation[i - 1] : 0.0f;
}

std::array<float, 4> Lighting::getPosition(unsigned i) const
{
    if (!exists(i))
        return {{0.0f, 0.0f, 0.0f, 0.0f}};
    return position[i - 1];
}

void Lighting::setCount(unsigned n)
{
    n = std::min(std::max(n, 1u), MaxLamps);
    // Needs the old count, so it runs before the assignment: going from 5 to 2 switches lamps 3, 4
    // and 5 off.
    for (unsigned i = n + 1; i <= count; ++i)
        switchLamp(i, false);
    count = n;
}

} // namespace Ui
