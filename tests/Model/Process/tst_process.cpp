/*
 * Checks that a process keeps its name, number and list of material ids as given, and that it
 * looks the materials up in the shared registry when asked. The ids are a plain list in which
 * order and repeats count, while the materials are found anew at each call, so the same process
 * can return more of them once the registry has grown.
 */
#include "Model/Materials/materialfactory.h"
#include "Model/Process/process.h"

#include <QtTest>

using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using Model::Process::Process;

class TestProcess : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void addAndRemoveCompatibleMaterials();
    void compatibleMaterialsComeFromTheRegistry();
};

void TestProcess::construction()
{
    const Process empty;
    QCOMPARE(empty.getName(), QString());
    QCOMPARE(empty.getId(), 0);
    QVERIFY(empty.getCompatibleMaterialIds().empty());
    QVERIFY(empty.getCompatibleMaterials().empty());

    const Process named("Planarization", 7);
    QCOMPARE(named.getName(), QString("Planarization"));
    QCOMPARE(named.getId(), 7);
    QVERIFY(named.getCompatibleMaterialIds().empty());

    const Process listed("CVD", 3, {3, 16});
    const Process copy(listed);
    QCOMPARE(copy.getName(), QString("CVD"));
    QCOMPARE(copy.getCompatibleMaterialIds(), (std::vector<unsigned>{3, 16}));
}

void TestProcess::addAndRemoveCompatibleMaterials()
{
    Process p("PVD", 4, {4, 5});
    p.addCompatibleMaterial(4);
    // Adding puts the id at the end even if it is already listed.
    QCOMPARE(p.getCompatibleMaterialIds(), (std::vector<unsigned>{4, 5, 4}));
    p.addCompatibleMaterial(4);
    // The list is 4, 5, 4, 4 here, and removing takes out each 4, not just one.
    p.removeCompatibleMaterial(4);
    QCOMPARE(p.getCompatibleMaterialIds(), (std::vector<unsigned>{5}));
    p.removeCompatibleMaterial(99);
    QCOMPARE(p.getCompatibleMaterialIds(), (std::vector<unsigned>{5}));
}

void TestProcess::compatibleMaterialsComeFromTheRegistry()
{
    // The ids 2, 99 and 0 give no material and are left out without a gap. The repeated 3 gives
    // two, so the result is 16, 3, 3.
    const Process p("Mixed", 20, {16, 2, 3, 99, 3, 0});
    const std::vector<Material> materials = p.getCompatibleMaterials();
    QCOMPARE(materials.size(), std::size_t(3));
    QCOMPARE(materials.at(0), MaterialFactory::instance()->getMaterial(16));
    QCOMPARE(materials.at(1).getName(), QString("Thermal Si02"));
    QCOMPARE(materials.at(2).getId(), 3u);

    // Copies: a later change of the registry shows in the next call only.
    QVERIFY(MaterialFactory::instance()->addMaterial(Material(99, "Late", 1, 1, 1)));
    QCOMPARE(materials.size(), std::size_t(3));
    // Id 99 stands between the two 3s, so the new material appears at index 2 and not at the end.
    QCOMPARE(p.getCompatibleMaterials().at(2).getName(), QString("Late"));
}

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
