/* Reads a .vcf file with GNOME's contact library (Evolution Data Server's
 * libebook-contacts, the parser of Evolution and GNOME Contacts), one card
 * at a time as its importer does, and prints one JSON object per contact
 * with the fields beyond the names, organisation, title, phones, e-mails
 * and addresses: nickname, middle name, suffix, department, role,
 * birthday, anniversary, websites, note, categories, and the TYPE
 * parameters of phones, e-mails, addresses and websites, lower case, and
 * an embedded photo as "kind:base64 of its bytes" (the MIME type's
 * subtype as the library gives it; a photo kept as a reference as "url:"
 * and the first 40 characters of its address).
 * Dates are "YYYY-MM-DD", or "--MM-DD" for a date without a year. */
#include <json-glib/json-glib.h>
#include <libebook-contacts/libebook-contacts.h>
#include <stdio.h>
#include <string.h>

static void add_text(JsonBuilder *b, const char *key, const char *value) {
    json_builder_set_member_name(b, key);
    json_builder_add_string_value(b, value ? value : "");
}

static void add_date(JsonBuilder *b, const char *key, EContact *c, EContactField field) {
    EContactDate *date = e_contact_get(c, field);
    char text[32] = "";
    if (date && date->month > 0) {
        if (date->year > 0)
            g_snprintf(text, sizeof text, "%04u-%02u-%02u", date->year, date->month, date->day);
        else
            g_snprintf(text, sizeof text, "--%02u-%02u", date->month, date->day);
    }
    if (date) e_contact_date_free(date);
    add_text(b, key, text);
}

/* The TYPE values of an attribute, lower case; a 2.1 parameter without a
 * name (TEL;CELL) counts as one. */
static void add_types(JsonBuilder *b, EVCardAttribute *a) {
    json_builder_set_member_name(b, "types");
    json_builder_begin_array(b);
    for (GList *p = e_vcard_attribute_get_params(a); p; p = p->next) {
        EVCardAttributeParam *param = p->data;
        const char *name = e_vcard_attribute_param_get_name(param);
        if (name && g_ascii_strcasecmp(name, "TYPE") != 0) continue;
        for (GList *v = e_vcard_attribute_param_get_values(param); v; v = v->next) {
            char *lower = g_ascii_strdown(v->data, -1);
            json_builder_add_string_value(b, lower);
            g_free(lower);
        }
    }
    json_builder_end_array(b);
}

static void add_attributes(JsonBuilder *b, EContact *c, const char *key, const char *property,
                           const char *value_key) {
    json_builder_set_member_name(b, key);
    json_builder_begin_array(b);
    for (GList *l = e_vcard_get_attributes(E_VCARD(c)); l; l = l->next) {
        EVCardAttribute *a = l->data;
        if (g_ascii_strcasecmp(e_vcard_attribute_get_name(a), property) != 0) continue;
        json_builder_begin_object(b);
        if (strcmp(property, "ADR") == 0) {
            static const char *parts[] = {"pobox", "extended", "street", "city", "region", "code",
                                          "country"};
            /* The list belongs to the attribute. */
            GList *v = e_vcard_attribute_get_values_decoded(a);
            for (size_t i = 0; i < G_N_ELEMENTS(parts); i++) {
                add_text(b, parts[i], v && v->data ? ((GString *)v->data)->str : "");
                if (v) v = v->next;
            }
        } else {
            char *value = e_vcard_attribute_get_value(a);
            add_text(b, value_key, value);
            g_free(value);
        }
        add_types(b, a);
        json_builder_end_object(b);
    }
    json_builder_end_array(b);
}

static void dump_one(const char *text) {
    EContact *c = e_contact_new_from_vcard(text);
    JsonBuilder *b = json_builder_new();
    json_builder_begin_object(b);
    add_text(b, "nickname", e_contact_get_const(c, E_CONTACT_NICKNAME));
    EContactName *n = e_contact_get(c, E_CONTACT_NAME);
    add_text(b, "middle", n ? n->additional : "");
    add_text(b, "suffix", n ? n->suffixes : "");
    if (n) e_contact_name_free(n);
    add_text(b, "org", e_contact_get_const(c, E_CONTACT_ORG));
    add_text(b, "department", e_contact_get_const(c, E_CONTACT_ORG_UNIT));
    add_text(b, "title", e_contact_get_const(c, E_CONTACT_TITLE));
    add_text(b, "role", e_contact_get_const(c, E_CONTACT_ROLE));
    add_date(b, "birthday", c, E_CONTACT_BIRTH_DATE);
    add_date(b, "anniversary", c, E_CONTACT_ANNIVERSARY);
    add_text(b, "note", e_contact_get_const(c, E_CONTACT_NOTE));
    json_builder_set_member_name(b, "categories");
    json_builder_begin_array(b);
    GList *categories = e_contact_get(c, E_CONTACT_CATEGORY_LIST);
    for (GList *l = categories; l; l = l->next) json_builder_add_string_value(b, l->data);
    g_list_free_full(categories, g_free);
    json_builder_end_array(b);
    EContactPhoto *photo = e_contact_get(c, E_CONTACT_PHOTO);
    char *photo_text = NULL;
    if (photo && photo->type == E_CONTACT_PHOTO_TYPE_INLINED && photo->data.inlined.length > 0) {
        const char *mime = photo->data.inlined.mime_type ? photo->data.inlined.mime_type : "";
        const char *slash = strchr(mime, '/');
        char *kind = g_ascii_strdown(slash ? slash + 1 : mime, -1);
        char *data = g_base64_encode(photo->data.inlined.data, photo->data.inlined.length);
        photo_text = g_strconcat(kind, ":", data, NULL);
        g_free(kind);
        g_free(data);
    }
    if (photo && photo->type == E_CONTACT_PHOTO_TYPE_URI && photo->data.uri) {
        g_free(photo_text);
        photo_text = g_strconcat("url:", photo->data.uri, NULL);
        if (strlen(photo_text) > 44) photo_text[44] = 0;
    }
    add_text(b, "photo", photo_text);
    g_free(photo_text);
    if (photo) e_contact_photo_free(photo);
    add_attributes(b, c, "urls", "URL", "url");
    add_attributes(b, c, "phones", "TEL", "number");
    add_attributes(b, c, "emails", "EMAIL", "address");
    add_attributes(b, c, "addresses", "ADR", NULL);
    json_builder_end_object(b);
    JsonGenerator *g = json_generator_new();
    JsonNode *root = json_builder_get_root(b);
    json_generator_set_root(g, root);
    char *s = json_generator_to_data(g, NULL);
    printf("%s\n", s);
    g_free(s);
    json_node_free(root);
    g_object_unref(g);
    g_object_unref(b);
    g_object_unref(c);
}

int main(int argc, char **argv) {
    gchar *text = NULL;
    gsize length = 0;
    if (argc != 2 || !g_file_get_contents(argv[1], &text, &length, NULL)) return 2;
    /* One card at a time, as Evolution's importer splits a file. */
    char *p = text;
    for (;;) {
        char *begin = strstr(p, "BEGIN:VCARD");
        if (!begin) break;
        char *end = strstr(begin, "END:VCARD");
        if (!end) break;
        end += strlen("END:VCARD");
        char saved = *end;
        *end = 0;
        dump_one(begin);
        *end = saved;
        p = end;
    }
    g_free(text);
    return 0;
}
