#pragma once

#include <vector>

#include <QLayout>

namespace monitor {

// Items side by side in rows that wrap at the width the layout gets, so that
// a narrow window shows all of them on more rows instead of cutting some off.
class CFlowLayout : public QLayout {
public:
    explicit CFlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~CFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures when `apply` is false); the height used.
    int Arrange(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> m_items;
    int m_nSpacing;
};

}  // namespace monitor
