/*
 * Tests how cantilever beams are found in a cell volume and turned into a circuit netlist. The
 * netlist tests build a CantileverStructure straight from boxes, while the volume tests go the
 * whole way: EnvelopeDetector splits the volume into boxes, CantileverModelRule picks and merges
 * the beams, and the structure it returns writes the netlist. Material data comes from the shared
 * registry, so the expected numbers hold only while its defaults are loaded, and initTestCase has
 * to add one further material first.
 */
#include "Model/Materials/material.h"
#include "Model/Materials/materialfactory.h"
#include "Model/ModelExtraction/cantilevermodelrule.h"
#include "Model/ModelExtraction/cantileverstructure.h"
#include "Model/ModelExtraction/envelopedetector.h"
#include "Model/ModelExtraction/extractedmodel.h"

#include "envelopeboxes.h"
#include "extractionvolumes.h"

#include <QtTest>

#include <boost/make_shared.hpp>

#include <array>

using Model::ModelExtraction::CantileverModelRule;
using Model::ModelExtraction::CantileverStructure;
using Model::ModelExtraction::EnvelopeDetector;
using Model::ModelExtraction::RectangularCuboidEnvelope;

namespace {

const int Aluminium = 4;   // registry: density 2700, Young's modulus 7e10
const int Copper = 5;      // 8960, 1.28e11
const int PolySilicon = Model::Materials::Material::PolySiliconId; // 2329, 1.88e11
// Adding this material leaves the registry's defaults alone, as none of them uses 2001.
const int NoModulus = 2001; // held by the registry with a modulus of 0

} // namespace

// Needed for the VolumePtr column of beamsOfVolumes_data, since Qt Test keeps row values in
// QVariants.
Q_DECLARE_METATYPE(VolumePtr)

// The cantilever rule (free ends, merged beams) and the netlist of the beams.
class tst_CantileverModelRule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void netlistOfOneBeam_data();
    void netlistOfOneBeam();
    void netlistNumbersTheBeamsAndSkipsThoseWithoutData();
    void beamsOfVolumes_data();
    void beamsOfVolumes();
    void netlistOfTheCantileverVolume();
};

// Runs once before the other slots; without it the "no modulus" row would only repeat the case of
// an unknown id.
void tst_CantileverModelRule::initTestCase()
{
    QVERIFY(Model::Materials::MaterialFactory::instance()->addMaterial(
        Model::Materials::Material(NoModulus, "Soft", 1000.0f, 0.0f, 0.3f)));
}

void tst_CantileverModelRule::netlistOfOneBeam_data()
{
    // Box fields are x, y, z, the three sizes and the material id. For the first row N = 20 · 4 ·
    // 2 = 160, which gives C = 2.03789e-12; 8 · 4 / 12 = 2.667 over 20³ = 8000, times 3 · 7e10, is
    // 7e7, and its inverse is L = 1.42857e-08.
    QTest::addColumn<Box>("beam");
    QTest::addColumn<QString>("lines");   // between the header and ".end \n"

    // C = N · 2.00129819772e-17 · density · 33 / 140 with N the cell count;
    // L = 1 / (E · 3 · (sizeZ³ · w / 12) / l³), w and l the smaller and the
    // larger horizontal extent. Worked out by hand with the registry's data.
    QTest::newRow("aluminium 20 x 4 x 2") << Box{0, 0, 0, 20, 4, 2, Aluminium}
                                          << "c1 1 0 2.03789e-12 \nl1 1 0 1.42857e-08 \n";
    // Swapping the x and y sizes must change nothing, as w and l are picked by size and not by
    // axis.
    QTest::newRow("turned by 90 degrees") << Box{5, 6, 7, 4, 20, 2, Aluminium}
                                          << "c1 1 0 2.03789e-12 \nl1 1 0 1.42857e-08 \n";
    QTest::newRow("copper") << Box{0, 0, 0, 20, 4, 2, Copper} << "c1 1 0 6.76279e-12 \nl1 1 0 7.8125e-09 \n";
    QTest::newRow("poly-Si, id 16") << Box{0, 0, 0, 20, 4, 2, PolySilicon}
                                    << "c1 1 0 1.75787e-12 \nl1 1 0 5.31915e-09 \n";
    // Products beyond 2^31 cells.
    QTest::newRow("l cubed") << Box{0, 0, 0, 2000, 1, 1, Aluminium} << "c1 1 0 2.54737e-11 \nl1 1 0 0.457143 \n";
    // 50000 · 50000 is 2.5e9 cells, more than a signed 32-bit integer holds; the rows around it
    // reach 2000³ = 8e9.
    QTest::newRow("cell count") << Box{0, 0, 0, 50000, 50000, 1, Aluminium}
                                << "c1 1 0 3.18421e-05 \nl1 1 0 0.142857 \n";
    QTest::newRow("sizeZ cubed times w") << Box{0, 0, 0, 1, 1000, 2000, Aluminium}
                                         << "c1 1 0 2.54737e-08 \nl1 1 0 7.14286e-12 \n";
    QTest::newRow("not in the registry") << Box{0, 0, 0, 20, 4, 2, 2} << "* beam 1: no material data\n";
    // The modulus is a divisor in L, so a beam with a modulus of 0 gets the comment line instead
    // of values.
    QTest::newRow("no modulus") << Box{0, 0, 0, 20, 4, 2, NoModulus} << "* beam 1: no material data\n";
    QTest::newRow("negative id") << Box{0, 0, 0, 20, 4, 2, -4} << "* beam 1: no material data\n";
}

void tst_CantileverModelRule::netlistOfOneBeam()
{
    QFETCH(Box, beam);
    QFETCH(QString, lines);
    CantileverStructure structure({envelope(beam)});
    QCOMPARE(structure.getNetlist(), "Model extracted by Kelvane\n" + lines + ".end \n");
}

void tst_CantileverModelRule::netlistNumbersTheBeamsAndSkipsThoseWithoutData()
{
    // The middle beam has no material data but still uses up its number, so the third one is
    // written as c3 and l3 on node 3.
    CantileverStructure structure({envelope({0, 0, 0, 20, 4, 2, Aluminium}), envelope({0, 0, 0, 20, 4, 2, 2}),
                                   envelope({0, 0, 0, 20, 4, 2, Copper})});
    QCOMPARE(structure.getNetlist(), QString("Model extracted by Kelvane\n"
                                             "c1 1 0 2.03789e-12 \n"
                                             "l1 1 0 1.42857e-08 \n"
                                             "* beam 2: no material data\n"
                                             "c3 3 0 6.76279e-12 \n"
                                             "l3 3 0 7.8125e-09 \n"
                                             ".end \n"));
}

void tst_CantileverModelRule::beamsOfVolumes_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<Boxes>("beams");   // in the order of the envelope list

    const Box fixed{10, 3, 4, 20, 4, 2, Aluminium};
    QTest::newRow("free end next to its support") << cantileverVolume() << Boxes{fixed};
    QTest::newRow("growing towards -x") << mirroredCantileverVolume() << Boxes{{0, 3, 4, 20, 4, 2, Aluminium}};
    QTest::newRow("segments merged up to the support") << segmentedCantileverVolume() << Boxes{fixed};
    // Each free end gets its own beam, grown inwards, so the two boxes overlap from x = 10 to 20.
    QTest::newRow("free at both ends")
        << freeBarVolume() << Boxes{{0, 3, 4, 20, 4, 2, Aluminium}, {10, 3, 4, 20, 4, 2, Aluminium}};
    // Here the support between x = 10 and 20 ends both beams, so they do not overlap.
    QTest::newRow("one on each side of the support")
        << twoCantileverVolume() << Boxes{{0, 3, 4, 10, 4, 2, Aluminium}, {20, 3, 4, 10, 4, 2, Aluminium}};
    QTest::newRow("released over the removed oxide") << releasedCantileverVolume()
                                                     << Boxes{{10, 6, 6, 22, 4, 2, Aluminium}};
    // The beam fills only y = 7, the last of 8 rows, so its box is one cell wide and touches the
    // edge of the volume.
    QTest::newRow("against the last y row")
        << makeCellVolume(30, 8, 10,
                          [](int x, int y, int z) { return x < 10 ? 1 : (y == 7 && z >= 4 && z < 6) ? 4 : 0; })
        << Boxes{{10, 7, 4, 20, 1, 2, Aluminium}};
    // The last three rows expect no beam: the would-be beam is silicon, is joined only through a z
    // face, or has no neighbour at all.
    QTest::newRow("silicon is never a free end") << cantileverVolume(1) << Boxes();
    QTest::newRow("touching from below is never free")
        << makeCellVolume(10, 10, 10, [](int, int, int z) { return z < 5 ? 1 : 2; }) << Boxes();
    QTest::newRow("touching nothing") << makeCellVolume(6, 6, 6, [](int x, int, int) { return x < 2 ? 4 : 0; })
                                      << Boxes();
}

void tst_CantileverModelRule::beamsOfVolumes()
{
    QFETCH(VolumePtr, volume);
    QFETCH(Boxes, beams);
    // The detector takes a raw pointer; the volume variable keeps the cells alive while it works.
    EnvelopeDetector detector(volume.get());
    const auto model = detector.extract();
    QVERIFY(model);
    CantileverModelRule rule;
    const auto structure = rule.apply(*model);
    // The beams are read from the rule after apply has filled them in.
    const Boxes found = boxesOf(rule.getBeams());
    QStringList seen;
    for (const Box &b : found)
        seen << QString("(%1,%2,%3 %4x%5x%6 m%7)").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]).arg(b[4]).arg(b[5]).arg(b[6]);
    QVERIFY2(found == beams, qPrintable(seen.join(' ')));
    // Without beams the rule returns a null structure, not an empty one.
    QCOMPARE(bool(structure), !beams.isEmpty());
    // Beams come out without links, even where the envelopes they were made from had neighbours.
    for (const EnvelopePtr &beam : rule.getBeams())
        QCOMPARE(beam->getNeighbourCount(), 0);
}

void tst_CantileverModelRule::netlistOfTheCantileverVolume()
{
    const VolumePtr volume = cantileverVolume();
    EnvelopeDetector detector(volume.get());
    CantileverModelRule rule;
    const auto structure = rule.apply(*detector.extract());
    QVERIFY(structure);
    // Same values as the hand-built aluminium row: the beam's position in the volume has no
    // influence on the netlist.
    QCOMPARE(structure->getNetlist(),
             QString("Model extracted by Kelvane\nc1 1 0 2.03789e-12 \nl1 1 0 1.42857e-08 \n.end \n"));
}

QTEST_MAIN(tst_CantileverModelRule)
#include "tst_cantilevermodelrule.moc"
