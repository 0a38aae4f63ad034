#pragma once

// The control gallery: every control of the kit in its notable states, each drawn offscreen to a
// PNG. A file of shots registers them with GALLERY_SHOTS; the program draws them all.

#include "AT_Sublayer/Edition.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

struct GalleryShot {
    QString name;                       // the PNG's base name, unique
    QString caption;                    // one line for the index
    std::function<QWidget*()> make;     // a top-level widget, sized; the gallery deletes it
};

class GalleryRegistry {
public:
    static GalleryRegistry& instance();
    void add(QString name, QString caption, std::function<QWidget*()> make);
    const std::vector<GalleryShot>& shots() const { return m_shots; }

private:
    std::vector<GalleryShot> m_shots;
};

struct GalleryRegistrar {
    explicit GalleryRegistrar(void (*registerShots)(GalleryRegistry&)) { registerShots(GalleryRegistry::instance()); }
};

#define GALLERY_SHOTS(area)                                                                        \
    static void gallery_##area(GalleryRegistry& gallery);                                           \
    static const GalleryRegistrar gallery_registrar_##area(&gallery_##area);                         \
    static void gallery_##area(GalleryRegistry& gallery)
