#pragma once
// Resource identifiers of the widget, tray and drawn icons (3000-3499).

// The widget's context menu and its keyboard shortcuts.
#define IDM_WIDGET_POPUP 3000

// Menu commands.
#define IDM_ABOUT 3010
#define IDM_HELP 3011
#define IDM_FORUM 3012
#define IDM_VERSION_HISTORY 3013
#define IDM_COPYRIGHTS 3014
#define IDM_SETTINGS 3015
#define IDM_STATISTICS 3016
#define IDM_CPU_INFORMATION 3017
#define IDM_SAVE_HISTORY 3018
#define IDM_TOP_LEFT 3020
#define IDM_TOP_RIGHT 3021
#define IDM_BOTOM_LEFT 3022
#define IDM_BOTOM_RIGHT 3023
#define IDM_CENTER 3024
#define IDM_LOCK_FORM 3025
#define IDM_SHOW_HIDE 3026
#define IDM_EXIT 3027

// Texts.
#define IDS_WIDGET_HINT_MOVE 3100
#define IDS_WIDGET_HINT_MENU 3101
#define IDS_WIDGET_HINT_HIDE 3102
#define IDS_WIDGET_HINT_CLOSE 3103
#define IDS_WIDGET_OPEN_FAILED 3104
#define IDS_WIDGET_MHZ 3105
#define IDS_WIDGET_SPLASH 3108
// The hot-key field's label while another program holds the stored key.
#define IDS_HOTKEY_TAKEN 3109
#define IDS_WIDGET_MENU_SHOW 3111
#define IDS_WIDGET_MENU_HIDE 3112
#define IDS_HISTORY_FILTER 3113
#define IDS_HISTORY_SAVE_FAILED 3114
#define IDS_HISTORY_CPU 3115
