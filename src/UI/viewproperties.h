// The guard differs from the form header's (ui_viewproperties.h uses UI_VIEWPROPERTIES_H).
#ifndef KELVANE_UI_VIEWPROPERTIES_H
#define KELVANE_UI_VIEWPROPERTIES_H

#include <QDialog>

#include <array>
#include <vector>

namespace Ui {
class ViewPropertiesBase;

// The camera and the lamps of the view, typed in. The dialog only holds
// values; the main window fills it and, on OK, applies them.
class ViewProperties : public QDialog
{
    Q_OBJECT

public:
    // The view holds at most this many lamps.
    static const unsigned MaxLamps = 8;

    ViewProperties(QWidget *parent, unsigned lampCount, unsigned currentLamp, int page);
    ~ViewProperties() override;

    void setViewPosition(float x, float y);
    void setAxisPosition(float x, float y, float z);
    void setRotation(float x, float y, float z);
    // The view's zoom (scene units per pixel), shown as a magnification in percent.
    void setZoom(float zoom);
    // Ignored for a lamp outside 1 … lamp count.
    void setLamp(unsigned i, float radius, float azimuth, float elevation, bool visible);

    std::array<double, 2> getViewPosition() const;
    std::array<double, 3> getAxisPosition() const;
    std::array<double, 3> getRotation() const;
    double getZoom() const;
    unsigned getLampCount() const { return lampCount; }
    // 0, or false, for a lamp outside 1 … lamp count.
    float getLampRadius(unsigned i) const;
    float getLampTheta(unsigned i) const;
    float getLampPhi(unsigned i) const;
    bool isLampVisible(unsigned i) const;
    unsigned getCurrentLamp() const { return unsigned(currentLamp); }

public slots:
    void addLamp();
    void deleteLamp();
    void lampchanged(int index);
    void radiusChanged(double value);
    void angletetaChanged(double value);
    void anglefiChanged(double value);
    void visibleChanged(bool on);

private:
    struct Lamp
    {
        float radius;
        float theta;
        float phi;
    };

    bool exists(unsigned i) const { return i >= 1 && i <= lampCount; }
    void showLamp();

    int currentLamp;
    unsigned lampCount;
    Ui::ViewPropertiesBase *form;
    std::vector<Lamp> lamps;
    std::vector<bool> visible;
};

} // namespace Ui

#endif
