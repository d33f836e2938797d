/*
 * Checks Ui::WindowIcon::load through the pixels of the image it returns. Test files go into a
 * temporary directory that is removed when the test function ends. A readable image must come back
 * with its own size and colour, while a path that cannot be loaded must give a 32 by 32 icon of
 * one opaque colour.
 */
#include "UI/windowicon.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class tst_WindowIcon : public QObject
{
    Q_OBJECT

private slots:
    void fallbackWhenTheFileCannotBeLoaded_data();
    void fallbackWhenTheFileCannotBeLoaded();
    void loadsTheFile();
};

void tst_WindowIcon::fallbackWhenTheFileCannotBeLoaded_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not an image") << QByteArray("icon");
}

void tst_WindowIcon::fallbackWhenTheFileCannotBeLoaded()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("icon.ico");
    // Empty content writes no file, so the "missing" row tests a path that does not exist, not an
    // empty file.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    const QImage icon = Ui::WindowIcon::load(path).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            QCOMPARE(icon.pixel(x, y), qRgba(207, 8, 12, 255));
}

void tst_WindowIcon::loadsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("icon.png");
    // 16 by 8 differs from the fallback's 32 by 32, so a failed load cannot pass as a success.
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 255));
    QVERIFY(image.save(path));

    const QImage icon = Ui::WindowIcon::load(path).toImage();
    QCOMPARE(icon.size(), QSize(16, 8));
    QCOMPARE(icon.pixel(5, 5), qRgba(1, 2, 3, 255));
}

QTEST_MAIN(tst_WindowIcon)
#include "tst_windowicon.moc"
