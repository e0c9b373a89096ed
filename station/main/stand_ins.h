#pragma once
// Plain widgets that stand in for a hosted control whose library cannot be loaded:
// the strip chart's container, shown in a plain frame (see createVirtualForm).
#include <QFrame>

class QLabel;

namespace station {

// The container VirtualForm(0): a framed area with a title bar that can be shown
// and hidden, reports its inner size in twips and tells when it was resized.
class VirtualFormStandIn : public QFrame {
    Q_OBJECT
    Q_PROPERTY(float ScaleWidth READ ScaleWidth)
    Q_PROPERTY(float ScaleHeight READ ScaleHeight)
  public:
    explicit VirtualFormStandIn(const QString& caption, QWidget* parent = nullptr);

    QString caption() const;
    // Inner size in twips, as the layout handler reads it.
    float ScaleWidth() const;
    float ScaleHeight() const;
    // The area below the title bar where the children live.
    QWidget* inner() const { return inner_; }

  signals:
    void Resize();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void placeParts();

    QLabel* title_ = nullptr;
    QWidget* inner_ = nullptr;
};

} // namespace station
