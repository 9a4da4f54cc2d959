// gui/graphview.h: the view of a graph window: it shows an ARGB32-premultiplied image (the
// format of a cairo image surface, read by QImage without a copy) that a render callback draws
// for the view's size.
#pragma once

#include <functional>
#include <vector>

#include <QWidget>

class NXGraphView : public QWidget {
public:
    // Draws into data (width by height pixels, stride bytes a row), premultiplied ARGB32.
    using render_fn = std::function<void(unsigned char* data, int width, int height, int stride)>;
    explicit NXGraphView(QWidget* parent = nullptr);
    void setRender(render_fn render);
    // Draws again at the next paint.
    void invalidate();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    render_fn render_;
    std::vector<unsigned char> pixels_;
    int width_ = 0, height_ = 0;
    bool stale_ = true;
};
