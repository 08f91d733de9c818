// Resource ids of tavrix_desktop.rc.
#define IDI_APP_ICON 101
