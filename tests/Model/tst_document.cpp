/*
 * Checks how a document and a layer store, find and drop objects, and what state a new object
 * starts with. The slots run in declaration order in one process and share the object id counter
 * and the active colour scheme. So the first slot can expect fixed ids, while later ones read them
 * back with getId().
 */
#include "Model/document.h"
#include "Model/layer.h"
#include "Util/colortable.h"

#include "testobject.h"

#include <QtTest>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    // Must stay first: it relies on being the first object of the process.
    void firstObjectHasIdZeroAndCloneTakesNext()
    {
        TestObject first;
        QCOMPARE(first.getId(), 0);
        Model::Object *copy = first.clone();
        QCOMPARE(copy->getId(), 1);
        // Deleting the copy does not free id 1: the next object gets 2.
        delete copy;
        TestObject later;
        QCOMPARE(later.getId(), 2);
    }

    void defaultColorsComeFromSchemeZero()
    {
        Util::ColorTable::setScheme(1);
        // Built under scheme 1 but read under scheme 0, so a colour taken from the active scheme
        // at construction would show up here if the schemes differ.
        TestObject o;
        Util::ColorTable::setScheme(0);
        const Util::Vector4D c = o.getColor();
        QCOMPARE(c.x, 0.0);
        QCOMPARE(c.w, 1.0);
        const Util::Vector3D outline = o.getOutlineColor();
        QCOMPARE(outline.x, 1.0);
        QCOMPARE(outline.y, 1.0);
        QCOMPARE(outline.z, 1.0);
        QCOMPARE(outline.w, 0.0);
        QVERIFY(!o.isSelected());
        o.setSelected(true);
        QVERIFY(o.isSelected());
    }

    void addFindRemove()
    {
        Model::Document doc;
        auto a = boost::make_shared<TestObject>();
        auto b = boost::make_shared<TestObject>();
        doc.addObject(a);
        doc.addObject(b);
        // Added twice on purpose: the document keeps three entries, and one removeObject(a) below
        // takes out both of a's.
        doc.addObject(a);
        auto all = doc.getObjects();
        QCOMPARE(int(all.size()), 3);
        QCOMPARE(all[0], boost::shared_ptr<Model::Object>(a));
        QCOMPARE(all[1], boost::shared_ptr<Model::Object>(b));
        QCOMPARE(doc.findObject(b->getId()), boost::shared_ptr<Model::Object>(b));
        QVERIFY(!doc.findObject(-5));

        doc.removeObject(a);
        all = doc.getObjects();
        QCOMPARE(int(all.size()), 1);
        QCOMPARE(all[0], boost::shared_ptr<Model::Object>(b));
        QVERIFY(!doc.findObject(a->getId()));
    }

    void resetLeavesOneEmptyLayer()
    {
        Model::Document doc;
        QVERIFY(doc.getFileName().isEmpty());
        QVERIFY(doc.getObjects().empty());
        // After the inner block the document alone holds the object, so expiry after reset() shows
        // that it let go.
        boost::weak_ptr<TestObject> watch;
        {
            auto o = boost::make_shared<TestObject>();
            watch = o;
            doc.addObject(o);
        }
        doc.setFileName("/tmp/a.kvl");
        QCOMPARE(doc.getFileName(), QString("/tmp/a.kvl"));
        doc.reset();
        QVERIFY(doc.getObjects().empty());
        QVERIFY(doc.getFileName().isEmpty());
        QVERIFY(watch.expired());
        auto again = boost::make_shared<TestObject>();
        doc.addObject(again);
        QCOMPARE(int(doc.getObjects().size()), 1);
    }

    void layerFindReportsFound()
    {
        Model::Layer layer(0);
        QCOMPARE(layer.getNumber(), 0);
        // Starts as true so that the failed lookup has to write false.
        bool found = true;
        QVERIFY(!layer.findObject(3, found));
        QVERIFY(!found);
        auto o = boost::make_shared<TestObject>();
        layer.addObject(o);
        QCOMPARE(layer.findObject(o->getId(), found), boost::shared_ptr<Model::Object>(o));
        QVERIFY(found);
    }
};

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
