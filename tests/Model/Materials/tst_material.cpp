/*
 * Checks the Material value type by itself, then its named ids against the MaterialFactory
 * singleton. Qt Test calls the private slots in declaration order, and a slot with a _data partner
 * runs once for each row that partner adds. Only the named-id check touches shared state, because
 * it reloads the registry's defaults.
 */
#include "Model/Materials/material.h"
#include "Model/Materials/materialfactory.h"

#include <QtTest>

using Model::Materials::Material;
using Model::Materials::MaterialFactory;

// Lets a Material be stored in a QVariant, which the Material column of equality_data needs.
Q_DECLARE_METATYPE(Material)

class TestMaterial : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void equality_data();
    void equality();
    void namedIds_data();
    void namedIds();
};

void TestMaterial::construction()
{
    const Material empty;
    QCOMPARE(empty.getId(), 0u);
    QCOMPARE(empty.getName(), QString("Empty"));
    QCOMPARE(empty.getDensity(), 0.0f);
    QCOMPARE(empty.getYoungModulus(), 0.0f);
    QCOMPARE(empty.getPoissonRatio(), 0.0f);
    QCOMPARE(empty.getColor(), (Material::Color{{0.5f, 0.5f, 0.5f, 1.0f}}));

    // The five-argument form leaves the colour at the same opaque grey as a default-constructed
    // Material.
    const Material grey(7, "Ni (bulk)", 8908.0f, 2e11f, 0.31f);
    QCOMPARE(grey.getColor(), (Material::Color{{0.5f, 0.5f, 0.5f, 1.0f}}));
    QCOMPARE(grey.getYoungModulus(), 2e11f);
    QCOMPARE(grey.getPoissonRatio(), 0.31f);

    Material m(5, "Cu (bulk)", 8960.0f, 1.28e11f, 0.36f, 1.0f, 0.8f, 0.3f, 0.9f);
    QCOMPARE(m.getColor(), (Material::Color{{1.0f, 0.8f, 0.3f, 0.9f}}));
    m.setColor(0.1f, 0.2f, 0.3f, 0.4f);
    QCOMPARE(m.getColor(), (Material::Color{{0.1f, 0.2f, 0.3f, 0.4f}}));
}

void TestMaterial::equality_data()
{
    QTest::addColumn<Material>("other");
    QTest::addColumn<bool>("equal");

    const Material base(4, "Al (bulk)", 2700.0f, 7e10f, 0.14f, 0.7f, 0.7f, 0.7f, 1.0f);
    QTest::newRow("same") << base << true;
    // Density, modulus and Poisson ratio all differ here and the result is still equal: only id,
    // name and colour decide.
    QTest::newRow("other density and moduli")
        << Material(4, "Al (bulk)", 1.0f, 2.0f, 0.5f, 0.7f, 0.7f, 0.7f, 1.0f) << true;
    // Green is off by 0.003, below 1/256 = 0.0039, so it counts as equal; the next two rows use
    // 0.005, which is above it.
    QTest::newRow("channel within 1/256")
        << Material(4, "Al (bulk)", 2700.0f, 7e10f, 0.14f, 0.7f, 0.703f, 0.7f, 1.0f) << true;
    QTest::newRow("red differs by 0.005")
        << Material(4, "Al (bulk)", 2700.0f, 7e10f, 0.14f, 0.705f, 0.7f, 0.7f, 1.0f) << false;
    QTest::newRow("alpha differs by 0.005")
        << Material(4, "Al (bulk)", 2700.0f, 7e10f, 0.14f, 0.7f, 0.7f, 0.7f, 0.995f) << false;
    QTest::newRow("other id") << Material(5, "Al (bulk)", 2700.0f, 7e10f, 0.14f, 0.7f, 0.7f, 0.7f, 1.0f) << false;
    QTest::newRow("name case") << Material(4, "al (bulk)", 2700.0f, 7e10f, 0.14f, 0.7f, 0.7f, 0.7f, 1.0f) << false;
}

void TestMaterial::equality()
{
    QFETCH(Material, other);
    QFETCH(bool, equal);
    const Material base(4, "Al (bulk)", 2700.0f, 7e10f, 0.14f, 0.7f, 0.7f, 0.7f, 1.0f);
    // Comparing in both orders would expose a lopsided operator, and != has to be the exact
    // opposite of ==.
    QCOMPARE(base == other, equal);
    QCOMPARE(other == base, equal);
    QCOMPARE(base != other, !equal);
}

// The ids the steps rely on name the default registry's materials.
void TestMaterial::namedIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("silicon") << int(Material::SiliconId) << "Si";
    QTest::newRow("thermal oxide") << int(Material::ThermalOxideId) << "Thermal Si02";
    QTest::newRow("polysilicon") << int(Material::PolySiliconId) << "Poly-Si";
}

void TestMaterial::namedIds()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    // Reloading makes the lookup independent of whatever the registry held before.
    MaterialFactory::instance()->loadDefaultMaterials();
    QCOMPARE(MaterialFactory::instance()->getMaterial(unsigned(id)).getName(), name);
}

QTEST_GUILESS_MAIN(TestMaterial)
#include "tst_material.moc"
