// gui/graphview.cpp: the graph view.
#include "gui/graphview.h"

#include <QImage>
#include <QPainter>

NXGraphView::NXGraphView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void NXGraphView::setRender(render_fn render)
{
    render_ = std::move(render);
    invalidate();
}

void NXGraphView::invalidate()
{
    stale_ = true;
    update();
}

void NXGraphView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    int stride = w * 4;
    if (stale_ || w != width_ || h != height_) {
        pixels_.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0xFF);
        width_ = w;
        height_ = h;
        if (render_) render_(pixels_.data(), w, h, stride);
        stale_ = false;
    }
    QImage img(pixels_.data(), w, h, stride, QImage::Format_ARGB32_Premultiplied);
    p.drawImage(0, 0, img);
}
