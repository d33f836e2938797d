/*
 * Converts envelopes to arrays of seven integers and back, so that tests can compare them with ==
 * and list them as data.
 */
#ifndef TESTS_SUPPORT_ENVELOPEBOXES_H
#define TESTS_SUPPORT_ENVELOPEBOXES_H

#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <QMetaType>
#include <QVector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <vector>

// Envelopes as plain values, to compare and to write in tables.
typedef boost::shared_ptr<Model::ModelExtraction::RectangularCuboidEnvelope> EnvelopePtr;
// x, y, z, sizeX, sizeY, sizeZ, material
typedef std::array<int, 7> Box;
typedef QVector<Box> Boxes;

inline Box boxOf(const Model::ModelExtraction::RectangularCuboidEnvelope &e)
{
    return {e.getX(), e.getY(), e.getZ(), e.getSizeX(), e.getSizeY(), e.getSizeZ(), e.getMaterial()};
}

// Keeps the order of the list, so comparing two results compares their order too. No pointer may
// be null.
inline Boxes boxesOf(const std::vector<EnvelopePtr> &list)
{
    Boxes boxes;
    for (const EnvelopePtr &e : list)
        boxes.append(boxOf(*e));
    return boxes;
}

inline EnvelopePtr envelope(const Box &b)
{
    return boost::make_shared<Model::ModelExtraction::RectangularCuboidEnvelope>(b[0], b[1], b[2], b[3], b[4], b[5],
                                                                                  b[6]);
}

// Lets QVariant hold these types, which QTest needs for the columns of its data tables.
Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Boxes)

#endif
