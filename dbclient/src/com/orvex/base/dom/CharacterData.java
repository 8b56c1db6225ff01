package com.orvex.base.dom;

/**
 * The CharacterData interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface CharacterData extends Node {
    void deleteData(int offset, int count);
    String substringData(int offset, int count);
    String getData();
    void replaceData(int offset, int count, String arg);
    void appendData(String arg);
    void setData(String data);
    void insertData(int offset, String arg);
    int getLength();
}
