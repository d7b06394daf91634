#include "platform/framework/CComboBox.h"

#include <QComboBox>

#include "platform/framework/WinConstants.h"

namespace {
QComboBox* Combo(HWND hWnd) { return qobject_cast<QComboBox*>(hWnd); }
}

int CComboBox::InsertString(int index, const char* text)
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo || index < -1 || index > combo->count()) return CB_ERR;
    if (index == -1) index = combo->count();
    // Inserting into an empty editable box would show the entry; the field
    // stays as it was until an entry is selected.
    const QString shown = combo->currentText();
    combo->insertItem(index, QString::fromUtf8(text));
    if (combo->isEditable() && combo->currentText() != shown) combo->setEditText(shown);
    return index;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo) return CB_ERR;
    if (index < 0 || index >= combo->count()) {
        if (combo->isEditable()) combo->setEditText(QString());
        return CB_ERR;
    }
    combo->setCurrentIndex(index);
    if (combo->isEditable()) combo->setEditText(combo->itemText(index));
    return index;
}

int CComboBox::GetCurSel() const
{
    const QComboBox* combo = Combo(m_hWnd);
    if (!combo) return CB_ERR;
    // Typed text leaves Qt's current index where it was; what counts is
    // whether the field names an entry.
    if (!combo->isEditable()) return combo->currentIndex();
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

int CComboBox::GetCount() const
{
    const QComboBox* combo = Combo(m_hWnd);
    return combo ? combo->count() : CB_ERR;
}
