package com.orvex.qv.dbc.odbc;

import java.util.Map;
import java.util.TreeMap;

/**
 * The attribute string that the driver hands to ODBC_Connection.create:
 *   ZEV_PROTOCOL=p;ZEV_PORT=n;ZEV_HOSTNAME=h;ZEV=z[;ZEV_OSUSER=u;ZEV_OSPASSWORD=w][;KEY_STORE=...];properties
 * that is, items "key=value" separated by ";", values taken as written (a value may hold "=",
 * never ";"), the data source's further properties (such as url=jdbc:...) as trailing items.
 * An empty string carries nothing. Keys compare without regard to case; the first item of a
 * key counts, so a property cannot replace a server value.
 */
final class ConnectionAttributes {
    private final Map<String, String> values = new TreeMap<>(String.CASE_INSENSITIVE_ORDER);

    private ConnectionAttributes() {
    }

    static ConnectionAttributes parse(String text) {
        ConnectionAttributes attributes = new ConnectionAttributes();
        if (text == null) {
            return attributes;
        }
        for (String item : text.split(";")) {
            int equals = item.indexOf('=');
            String key = (equals < 0 ? item : item.substring(0, equals)).trim();
            if (!key.isEmpty()) {
                attributes.values.putIfAbsent(key, equals < 0 ? "" : item.substring(equals + 1));
            }
        }
        return attributes;
    }

    /** The value of a key, or the empty string when the string does not carry it. */
    String get(String key) {
        return values.getOrDefault(key, "");
    }
}
