#pragma once

// GTK's types as the launcher's headers name them, without GTK's headers.
typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventKey GdkEventKey;
