/* Input as a user gives it, for KWin: its fake-input protocol (allowed to any
 * client with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1). Connects to
 * $WAYLAND_DISPLAY and reads commands on stdin: "move" moves the pointer by
 * one pixel and back. Reports "ready" once bound and each command once the
 * compositor has received it. */

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <string.h>

static struct org_kde_kwin_fake_input *fake_input;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake-input: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "fake-input: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "horolan tests", "input as a user gives it");
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);
    char line[64];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = '\0';
        if (strcmp(line, "move") == 0) {
            org_kde_kwin_fake_input_pointer_motion(fake_input, wl_fixed_from_int(1), 0);
            org_kde_kwin_fake_input_pointer_motion(fake_input, wl_fixed_from_int(-1), 0);
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        printf("%s\n", line);
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
