// Precompiled Qt headers of the UI target.
#pragma once
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
