/* A Wayland compositor for the desktop tests that has no screen: it offers a
 * seat without devices and idle notifications (ext-idle-notify-v1), which it
 * sends on cue. Listens on $WAYLAND_DISPLAY in $XDG_RUNTIME_DIR. Told on
 * stdin: "idled" makes every notification idle, "resumed" ends that, "clients"
 * asks how many clients have connected so far. Reports on stdout: "ready",
 * "notification <ms>" as a client asks for one, "clients <n>", and each cue
 * once it has been sent. With --no-idle-notifier it offers the seat only. */

#include <wayland-server.h>

#include "ext-idle-notify-v1-server-protocol.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Serves Wayland clients and standard input from one single-threaded event loop, so the shared
   list, client counter and cue buffer need no locking. Binding a global creates a resource for
   that client; a request to the notifier adds an entry to the list, and the resource's destructor
   takes it out again. Bytes from stdin gather in the cue buffer until a newline, then obey walks
   the list, sends the events, flushes them and reports. End of input stops the loop. */
struct notification {
    struct wl_resource *resource;
    struct wl_list link;
    int idle;
};

static struct wl_display *display;
static struct wl_list notifications;
static int clients;
static char cue[256];
static size_t cue_length;

/* Flushes each line because stdout is fully buffered when it is a pipe, and a test waiting for the
   line would hang. */
static void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    fflush(stdout);
}

static void destroy_resource(struct wl_client *client, struct wl_resource *resource)
{
    (void)client;
    wl_resource_destroy(resource);
}

/* Posting a protocol error is fatal to the client's connection, so no object is created for the id
   it asked for. */
static void no_device(struct wl_client *client, struct wl_resource *resource, uint32_t id)
{
    (void)client;
    (void)id;
    wl_resource_post_error(resource, WL_SEAT_ERROR_MISSING_CAPABILITY, "this seat has no devices");
}

static const struct wl_seat_interface seat_requests = {
    .get_pointer = no_device,
    .get_keyboard = no_device,
    .get_touch = no_device,
    .release = destroy_resource,
};

static void bind_seat(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
    (void)data;
    struct wl_resource *seat = wl_resource_create(client, &wl_seat_interface, (int)version, id);
    if (!seat) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(seat, &seat_requests, NULL, NULL);
    wl_seat_send_capabilities(seat, 0);
    /* The name event is newer than version 1, and a client must not be sent events beyond the
       version it bound. */
    if (version >= WL_SEAT_NAME_SINCE_VERSION)
        wl_seat_send_name(seat, "seat0");
}

/* Runs as the resource's destructor, on the client's destroy request and also when the client
   disconnects. Unlinking before the free keeps obey from reaching a dead resource. */
static void notification_gone(struct wl_resource *resource)
{
    struct notification *notification = wl_resource_get_user_data(resource);
    wl_list_remove(&notification->link);
    free(notification);
}

static const struct ext_idle_notification_v1_interface notification_requests = {
    .destroy = destroy_resource,
};

static void get_idle_notification(struct wl_client *client, struct wl_resource *notifier, uint32_t id, uint32_t timeout,
                                  struct wl_resource *seat)
{
    (void)seat;
    /* Zeroed memory makes the entry start as not idle, whatever cue came last: one made after
       "idled" hears nothing until the next "idled". */
    struct notification *notification = calloc(1, sizeof *notification);
    if (notification)
        notification->resource = wl_resource_create(client, &ext_idle_notification_v1_interface,
                                                    wl_resource_get_version(notifier), id);
    /* Covers both failures: free accepts the null of a failed calloc, and an entry without a
       resource is not in the list yet. */
    if (!notification || !notification->resource) {
        free(notification);
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(notification->resource, &notification_requests, notification, notification_gone);
    /* The destructor unlinks unconditionally, so the entry has to be in the list before the event
       loop can destroy its resource. */
    wl_list_insert(&notifications, &notification->link);
    say("notification %u", timeout);
}

static const struct ext_idle_notifier_v1_interface notifier_requests = {
    .destroy = destroy_resource,
    .get_idle_notification = get_idle_notification,
};

static void bind_notifier(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
    (void)data;
    struct wl_resource *notifier = wl_resource_create(client, &ext_idle_notifier_v1_interface, (int)version, id);
    if (!notifier) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(notifier, &notifier_requests, NULL, NULL);
}

static void client_created(struct wl_listener *listener, void *data)
{
    (void)listener;
    (void)data;
    /* Nothing lowers this at a disconnect: a client that connects, leaves and connects again
       counts as 2. */
    ++clients;
}

static void obey(const char *word)
{
    struct notification *notification;
    if (strcmp(word, "idled") == 0 || strcmp(word, "resumed") == 0) {
        const int idle = word[0] == 'i';
        wl_list_for_each(notification, &notifications, link)
        {
            /* A repeated cue sends no second event to an entry already in that state, but the cue
               is still reported. */
            if (notification->idle == idle)
                continue;
            notification->idle = idle;
            if (idle)
                ext_idle_notification_v1_send_idled(notification->resource);
            else
                ext_idle_notification_v1_send_resumed(notification->resource);
        }
        /* Events are only queued until a flush, so it comes before the report that they were sent. */
        wl_display_flush_clients(display);
        say("%s", word);
    } else if (strcmp(word, "clients") == 0) {
        say("clients %d", clients);
    }
}

static int read_cues(int fd, uint32_t mask, void *data)
{
    (void)mask;
    (void)data;
    char chunk[256];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR)
        return 0;
    /* Zero is the end of input, so closing the pipe ends the compositor; other read errors end it
       too. */
    if (got <= 0) {
        wl_display_terminate(display);
        return 0;
    }
    /* A read may hold part of a cue or several: "idl" followed by "ed\nclients\n" obeys "idled",
       then "clients". */
    for (ssize_t i = 0; i < got; ++i) {
        if (chunk[i] == '\n') {
            cue[cue_length] = '\0';
            obey(cue);
            cue_length = 0;
        } else if (cue_length + 1 < sizeof cue) {
            /* Keeps at most 255 characters, leaving room for the terminating zero; the rest of a
               longer line is dropped. */
            cue[cue_length++] = chunk[i];
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    const int with_notifier = !(argc > 1 && strcmp(argv[1], "--no-idle-notifier") == 0);
    const char *name = getenv("WAYLAND_DISPLAY");
    display = wl_display_create();
    if (!display || !name || wl_display_add_socket(display, name) != 0) {
        fprintf(stderr, "cannot listen on %s\n", name ? name : "(no WAYLAND_DISPLAY)");
        return 1;
    }
    wl_list_init(&notifications);
    static struct wl_listener created = {.notify = client_created};
    wl_display_add_client_created_listener(display, &created);
    wl_global_create(display, &wl_seat_interface, 5, NULL, bind_seat);
    if (with_notifier)
        wl_global_create(display, &ext_idle_notifier_v1_interface, 1, NULL, bind_notifier);
    wl_event_loop_add_fd(wl_display_get_event_loop(display), STDIN_FILENO, WL_EVENT_READABLE, read_cues, NULL);
    /* Said once the socket listens and the globals exist, so a client started on this line finds
       both. */
    say("ready");
    wl_display_run(display);
    /* Destroying the clients first runs notification_gone for the entries still listed, while the
       display exists. */
    wl_display_destroy_clients(display);
    wl_display_destroy(display);
    return 0;
}
