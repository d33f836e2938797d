/*
 * Holds the layers and file name of one scene behind two mutexes that are never held together.
 * Adding, removing, finding and drawing run under the objects mutex for their full length and pass
 * the work to the layers. That mutex is not recursive, so an object's draw code must not call back
 * into these methods, or the thread would block itself.
 */
#include "Model/document.h"

#include "Model/layer.h"
#include "Model/object.h"

#include <QMutexLocker>

namespace Model {

Document::Document() : currentLayer(new Layer(0))
{
    layers.push_back(currentLayer);
}

Document::~Document() = default;

void Document::addObject(const boost::shared_ptr<Object> &object)
{
    QMutexLocker lock(&objectsMutex);
    currentLayer->addObject(object);
}

// The batch worker only adds objects, and only while a modal dialog keeps the
// user from removing any; taking the lock anyway costs nothing here.
void Document::removeObject(const boost::shared_ptr<Object> &object)
{
    QMutexLocker lock(&objectsMutex);
    currentLayer->removeObject(object);
}

std::vector<boost::shared_ptr<Object>> Document::getObjects()
{
    // The result holds shared pointers, so the listed objects stay alive for the caller after the
    // lock is gone, even if they are removed meanwhile.
    QMutexLocker lock(&objectsMutex);
    std::vector<boost::shared_ptr<Object>> all;
    for (const auto &layer : layers) {
        const auto objects = layer->getObjects();
        all.insert(all.end(), objects.begin(), objects.end());
    }
    return all;
}

boost::shared_ptr<Object> Document::findObject(int id)
{
    QMutexLocker lock(&objectsMutex);
    for (const auto &layer : layers) {
        bool found = false;
        auto object = layer->findObject(id, found);
        if (found)
            return object;
    }
    return boost::shared_ptr<Object>();
}

void Document::draw(bool renderObjects, bool renderEdges)
{
    QMutexLocker lock(&objectsMutex);
    for (const auto &layer : layers)
        layer->draw(renderObjects, renderEdges);
}

void Document::drawForSelection()
{
    QMutexLocker lock(&objectsMutex);
    for (const auto &layer : layers)
        layer->drawForSelection();
}

QString Document::getFileName()
{
    QMutexLocker lock(&fileNameMutex);
    return fileName;
}

void Document::setFileName(const QString &name)
{
    QMutexLocker lock(&fileNameMutex);
    fileName = name;
}

void Document::reset()
{
    std::vector<boost::shared_ptr<Layer>> released;
    {
        QMutexLocker lock(&objectsMutex);
        // The swap keeps the old layer alive in the local vector. Without it, resetting
        // currentLayer could drop the last reference and destroy the objects under the lock.
        released.swap(layers);
        currentLayer.reset(new Layer(0));
        layers.push_back(currentLayer);
    }
    setFileName(QString());
    // The old objects are released here, outside the lock.
}

} // namespace Model
