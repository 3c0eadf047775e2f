#pragma once

#include "shell/FadeSteps.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QTimer;

// The face of a label-button: a label that takes the clicks (a left press
// and release over it) and reads to assistive technology as a push button.
class FadeFace : public QLabel {
    Q_OBJECT
public:
    explicit FadeFace(QWidget *parent = nullptr);

    // What a screen reader calls it: the caption, or the hint where the
    // caption is blank (the minimise bar).
    QString accessibleCaption() const;

public slots:
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool leftPressed_ = false;
};

// A command of the modern skin drawn as two labels: a green face on a black
// contour two pixels larger on every side. The face grows and brightens in
// timed steps while the pointer is over it and fades back when it leaves;
// a left press pushes it in until release.
class FadeButton : public QObject {
    Q_OBJECT
public:
    // What the contour does with the mouse.
    enum class ContourMouse {
        Inert,             // nothing
        PressRelease,      // pushes the face in, as a press on the face does
        PressReleaseClick, // that, and a click on it is a click of the button
    };

    struct Behaviour {
        ContourMouse contour = ContourMouse::PressRelease;
        // Both timers run from creation, so it settles to the rest colours
        // within its first ticks whatever it was built with.
        bool fadesAtStart = false;
    };

    // number names the controls: LabelCenter<n> on LabelContur<n>, with the
    // timers TimerFadeOut<n> and TimerFadeIn<n>.
    FadeButton(QWidget *parent, int number, const QRect &face, const QString &caption, const QString &hint,
               Behaviour behaviour);
    FadeButton(QWidget *parent, int number, const QRect &face, const QString &caption, const QString &hint = {});

    int number() const { return number_; }
    FadeFace *face() const { return face_; }
    QLabel *contour() const { return contour_; }
    QTimer *fadeOutTimer() const { return fadeOut_; }
    QTimer *fadeInTimer() const { return fadeIn_; }

    // The colour the stopping brightening tick gives the text, and below
    // which darkening stops; (0, 0, 0) until recorded.
    horolan::fade::Rgb base() const { return base_; }
    void setBase(horolan::fade::Rgb base) { base_ = base; }
    // Takes the face's current background as the base colour.
    void recordBase();

    int step() const { return step_; }
    void setStep(int step) { step_ = step; }
    // Both timers; an unchanged interval leaves a running fade alone.
    void setInterval(int ms);

    horolan::fade::Rgb background() const;
    horolan::fade::Rgb text() const;
    void setText(horolan::fade::Rgb text);

    // Face and contour together.
    void setVisible(bool visible);
    bool atRest() const;
    // Runs a fade under way to its end at once: buttons built after the
    // start-up stand as its fade would have left them.
    void settle();
    // Unpushed, shrunk back and in the rest colours, its fade stopped: a
    // window hidden under the pointer sends its faces no leave.
    void rest();

    // The six routines of a label-button.
    void enter();
    void leave();
    void press(Qt::MouseButton button);
    void release(Qt::MouseButton button);
    void fadeOutStep();
    void fadeInStep();

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint(horolan::fade::Rgb background, horolan::fade::Rgb text);
    void growFont(int points);
    // The face's place follows from the contour's and its state alone, so a
    // skin walk that moves both cannot leave it a pixel off.
    void placeFace();

    int number_;
    FadeFace *face_;
    QLabel *contour_;
    QTimer *fadeOut_;
    QTimer *fadeIn_;
    ContourMouse contourMouse_;
    horolan::fade::Rgb base_;
    int step_ = 10;
    // Enter/leave and press/release are relative changes; these keep them
    // paired when the platform sends one without the other (a double click,
    // a window hidden under the pointer).
    bool entered_ = false;
    bool pushed_ = false;
    bool contourPressed_ = false;
};

// The thirteen label-buttons of the program, which share one fade interval
// and one fade step.
class FadeButtons : public QObject {
    Q_OBJECT
public:
    explicit FadeButtons(QObject *parent = nullptr) : QObject(parent) {}

    // A new member takes the current interval and step.
    void add(FadeButton *button);
    void add(const QList<FadeButton *> &buttons);
    QList<FadeButton *> buttons() const;

    int interval() const { return interval_; }
    int step() const { return step_; }

public slots:
    // Sets both timers of every member, in the order of their numbers.
    void setInterval(int ms);
    // Read by every member at its next tick.
    void setStep(int step);

private:
    QList<QPointer<FadeButton>> buttons_;
    int interval_ = 20; // as built, until the settings give theirs
    int step_ = 10;
};
