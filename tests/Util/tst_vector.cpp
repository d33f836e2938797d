/*
 * Checks the three and four component vectors, above all how a Vector3D behaves as a Vector4D.
 * Making a Vector3D sets w to 0, and assigning to one changes x, y and z but keeps the w it has.
 * The arithmetic uses numbers that a double holds exactly.
 */
#include "Util/vector3d.h"
#include "Util/vector4d.h"

#include <QtTest>

using Util::Vector3D;
using Util::Vector4D;

class TestVector : public QObject
{
    Q_OBJECT

private slots:
    void indexedAccess_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("expected");
        QTest::newRow("0 is x") << 0 << 1.0;
        QTest::newRow("1 is y") << 1 << 2.0;
        QTest::newRow("2 is z") << 2 << 3.0;
        QTest::newRow("3 is w") << 3 << 4.0;
        // 4 and -1 are outside the four components, yet both must read and write w.
        QTest::newRow("4 is w") << 4 << 4.0;
        QTest::newRow("-1 is w") << -1 << 4.0;
    }

    void indexedAccess()
    {
        QFETCH(int, index);
        QFETCH(double, expected);
        Vector4D v(1, 2, 3, 4);
        QCOMPARE(v[index], expected);
        v[index] = 9;
        // The cast selects the const overload, which must map the index to the same component as
        // the write above.
        QCOMPARE(static_cast<const Vector4D &>(v)[index], 9.0);
    }

    void vector3DKeepsWZero()
    {
        const Vector3D fromColor(Vector4D(1, 0.5, 0.25, 0.8));
        QCOMPARE(fromColor.x, 1.0);
        QCOMPARE(fromColor.y, 0.5);
        QCOMPARE(fromColor.z, 0.25);
        QCOMPARE(fromColor.w, 0.0);

        QCOMPARE(Vector3D(7).w, 0.0);
        QCOMPARE(Vector3D(7).x, 7.0);

        Vector3D target(1, 2, 3);
        // The source has w = 1, so the 0 expected below shows that w was not copied.
        target = Vector4D(4, 5, 6, 1);
        QCOMPARE(target.x, 4.0);
        QCOMPARE(target.z, 6.0);
        QCOMPARE(target.w, 0.0);

        // Assignment leaves w as it was, even a w that is not 0.
        Vector3D odd(1, 2, 3);
        static_cast<Vector4D &>(odd).w = 2;
        // The right side has w = 0, so a copied w would turn the 2 into 0.
        odd = Vector3D(0, 0, 0);
        QCOMPARE(odd.w, 2.0);
        QCOMPARE(odd[3], 2.0);
    }

    void arithmetic()
    {
        const Vector4D diff = Vector3D(5, 5, 5) - Vector3D(1, 2, 3);
        QCOMPARE(diff.x, 4.0);
        QCOMPARE(diff.y, 3.0);
        QCOMPARE(diff.z, 2.0);
        QCOMPARE(diff.w, 0.0);

        const Vector3D reversed = -1.0 * Vector3D(1, 2, 3);
        QCOMPARE(reversed.x, -1.0);
        QCOMPARE(reversed.y, -2.0);
        QCOMPARE(reversed.z, -3.0);
        QCOMPARE(reversed.w, 0.0);

        Vector4D sum(1, 2, 3, 4);
        sum += Vector4D(1, 1, 1, 1);
        // The single argument reaches w too: x is 1 + 1 + 0.5 = 2.5 and w is 4 + 1 + 0.5 = 5.5.
        const Vector4D total = sum + Vector4D(0.5);
        QCOMPARE(total.x, 2.5);
        QCOMPARE(total.w, 5.5);
    }
};

QTEST_GUILESS_MAIN(TestVector)
#include "tst_vector.moc"
